'use strict';
// What a screen reader is given: the text on the program's screen, kept in the page as text
// ("Text on the screen"); what is new, said through a live region ("What the program says"): a
// question when it is asked, the answer when Enter takes it (all of it, over as many rows as it
// runs on), the finished picture and that any key stops the beep, the choice in words, an error
// report and the end of the run; and the canvas's name, which says what the picture is.
//   mesh.reader.said   everything said so far in this page, in order (for the page's tests too)
(() => {
  const canvas = document.getElementById('canvas');
  const screenText = document.getElementById('screen-text');
  const log = document.getElementById('announcements');
  const keptInLog = 40;  // the live region keeps the last so many, older ones go

  const reader = mesh.reader = {said: []};

  // The canvas takes keys as an application does: a screen reader hands it the keys typed.
  canvas.setAttribute('role', 'application');
  canvas.setAttribute('aria-roledescription', 'screen');
  canvas.setAttribute('aria-describedby', 'screen-text');

  function say(text) {
    text = text.trim();
    if (!text || (mesh.module && mesh.module.meshReplaying)) return;  // nothing of a link's way there
    reader.said.push(text);
    const p = document.createElement('p');
    p.textContent = text;
    log.append(p);
    while (log.childElementCount > keptInLog) log.firstElementChild.remove();
  }

  // The text rows, one element each; blank rows are left out of what is read.
  const rows = [];
  for (let row = 1; row <= 25; ++row) {
    const line = document.createElement('div');
    line.hidden = true;
    rows.push(line);
  }
  screenText.replaceChildren(...rows);
  function showText(text) {
    for (let i = 0; i < rows.length; ++i) {
      const line = (text[i] || '').trimEnd();
      if (rows[i].textContent !== line) rows[i].textContent = line;
      rows[i].hidden = line === '';
    }
  }

  function number(value) {
    return String(Number(value.toPrecision(7)));
  }
  function pictureWords(p) {
    const values = [];
    if (!Number.isNaN(p.lineDensity)) values.push('line density ' + number(p.lineDensity));
    values.push('dot density ' + number(p.dotDensity), 'angle ' + number(p.angle) + ' degrees');
    return `demonstration ${p.demo} of 12, ${p.words}; ${values.join(', ')}`;
  }
  function name(c) {
    const p = c.program;
    const who = `${mesh.program} screen`;
    if (c.state === 'ended') return `${who}: the program has ended`;
    if (c.state === 'report') return `${who}: stopped by the report ${c.report}`;
    if (!p) return who;
    if (p.step === 'questions') return `${who}: the questions of demonstration ${p.demo} of 12, ${p.words}`;
    return `${who}: ${pictureWords(p)}` + (p.step === 'drawing' ? ', being drawn' : '');
  }

  // The choice as words; the screen keeps the program's own text.
  function choiceWords(p) {
    return p.offersNext ? 'Press R to repeat, N for the next picture or E to exit' : 'Press R to repeat or E to exit';
  }

  // The question being answered: its prompt, the cell where its answer starts (cells count from 0,
  // row by row, 80 to a row: an answer runs on over the rows below its prompt) and the answer as
  // the last wait showed it.
  const columns = 80;
  let question = null;
  let fromRow = 0;     // the first text row (from 0) of this screen not yet said
  let step = null;     // the step of the program last seen
  let choiceSaid = false;
  let reportSaid = false;
  let keysSeen = 0;    // how much of the run's key script the reader has looked at

  // The keys the program has taken since the reader last looked: the run's key script
  // (Module.meshKeys) has a backslash and a letter for a named key, "\n" for Enter.
  function keysTaken() {
    const script = (mesh.module && mesh.module.meshKeys) || '';
    const keys = script.slice(keysSeen).match(/\\.|[^\\]/gs) || [];
    keysSeen = script.length;
    return keys;
  }

  const cursorCell = (c) => (c.cursor.row - 1) * columns + c.cursor.column - 1;
  const cellsOf = (c) => c.text.map((line) => line.padEnd(columns).slice(0, columns)).join('');

  // The question newly asked on the screen, if the cursor stands in its answer: the first prompt
  // ending with "? " in the rows not yet said, at or before the cursor.
  function questionAsked(c) {
    if (!c.cursor.visible) return null;
    const at = cursorCell(c);
    for (let row = fromRow; row < c.text.length && row * columns <= at; ++row) {
      const mark = (c.text[row] || '').indexOf('? ');
      if (mark >= 0 && row * columns + mark + 2 <= at)
        return {row, start: row * columns + mark + 2, prompt: c.text[row].slice(0, mark + 1).trim(), answer: ''};
    }
    return null;
  }

  // Enter took the answer: said whole, if Enter was the one key since the last wait (keys typed
  // ahead were taken without a wait: the picture's values say what they gave). The rows of the
  // answer are said.
  function answered(keys) {
    if (!question || !keys.includes('\\n')) return;
    if (keys.length === 1) say(`Taken: ${question.prompt} ${question.answer || '(empty)'}`);
    fromRow = Math.floor((question.start + Math.max(question.answer.length, 1) - 1) / columns) + 1;
    question = null;
  }

  function changed(c) {
    answered(keysTaken());
    if (c.program !== step) {
      step = c.program;
      if (step && step.step === 'questions') fromRow = 0;  // a cleared screen for new questions
      if (step && step.step !== 'questions') question = null;
      if (step && step.step === 'signal') say(`The picture is drawn: ${pictureWords(step)}. Any key stops the beep.`);
      choiceSaid = false;
    }
    canvas.setAttribute('aria-label', name(c));
    if (c.state === 'running') return;  // the text is that of the last wait
    showText(c.text);

    if (question) {
      question.answer = cellsOf(c).slice(question.start, Math.max(question.start, cursorCell(c))).trimEnd();
    } else if (step && step.step === 'questions') {
      question = questionAsked(c);
      if (question) {
        const asked = [];
        for (let row = fromRow; row < question.row; ++row) {
          const line = (c.text[row] || '').trim();
          if (line) asked.push(line);
        }
        asked.push(question.prompt);
        fromRow = question.row + 1;
        question.answer = cellsOf(c).slice(question.start, cursorCell(c)).trimEnd();
        say(asked.join('\n'));
      }
    }
    if (step && step.step === 'choice' && c.state === 'key' && !choiceSaid) {
      choiceSaid = true;
      say(choiceWords(step));
    }
    if (c.state === 'report' && !reportSaid) {
      reportSaid = true;
      say(c.report);
    }
  }

  mesh.on('change', changed);
  mesh.on('run', () => {
    question = null;
    keysSeen = 0;
    fromRow = 0;
    step = null;
    reportSaid = false;
  });
  mesh.on('end', () => {
    const c = mesh.console();
    if (!c) {  // the run never began (its keys were refused)
      say(document.getElementById('ended-text').textContent);
      return;
    }
    question = null;
    canvas.setAttribute('aria-label', name(c));
    showText(c.text);
    say(document.getElementById('ended-text').textContent);
  });
})();
