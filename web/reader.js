'use strict';
// What a screen reader is given: the text on the program's screen, kept in the page as text
// ("Text on the screen"); what is new, said through a live region ("What the program says"): a
// question when it is asked, the answer when Enter takes it, the finished picture, the choice, an
// error report and the end of the run; and the canvas's name, which says what the picture is.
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

  // The question being answered: the row of its prompt, the column where the answer starts, the
  // answer as last seen.
  let question = null;
  let lastRow = 0;     // the row of the last question of this run's screen: rows below it are new
  let step = null;     // the step of the program last seen
  let choiceSaid = false;
  let reportSaid = false;
  let heardAtWait = 0;  // the keys the program had been given when it last waited

  // The question whose answer the cursor stands in, if the cursor stands in one: the prompt ends
  // with "? " on the cursor's row, at or before the cursor.
  function questionAt(c) {
    if (!c.cursor.visible) return null;
    const line = c.text[c.cursor.row - 1] || '';
    const at = line.indexOf('? ');
    if (at < 0 || c.cursor.column < at + 3) return null;
    return {row: c.cursor.row, column: at + 3, prompt: line.slice(0, at + 1).trim()};
  }

  function answerOf(q, text) {
    const line = text[q.row - 1] || '';
    return line.slice(0, q.column - 1).trim() === q.prompt ? line.slice(q.column - 1).trimEnd() : null;
  }

  function taken(q, c) {
    const answer = (c && answerOf(q, c.text)) ?? q.answer;
    say(`Taken: ${q.prompt} ${answer || '(empty)'}`);
  }

  function changed(c) {
    if (c.program !== step) {
      step = c.program;
      if (step && step.step === 'questions') lastRow = 0;  // a cleared screen for new questions
      // The last answer as the screen showed it at the last wait, if only its Enter came since
      // (keys typed ahead were taken without a wait: the picture's values say what they gave).
      if (step && step.step === 'drawing' && question) {
        if (c.heard - heardAtWait <= 1) taken(question, c);
        question = null;
      }
      if (step && step.step === 'signal') say(`The picture is drawn: ${pictureWords(step)}.`);
      choiceSaid = false;
    }
    canvas.setAttribute('aria-label', name(c));
    if (c.state === 'running') return;  // the text is that of the last wait
    heardAtWait = c.heard;
    showText(c.text);

    const here = questionAt(c);
    if (question && !(here && here.row === question.row)) {
      taken(question, c);
      question = null;
    }
    if (question) question.answer = answerOf(question, c.text) ?? question.answer;
    if (here && !question) {
      question = here;
      question.answer = answerOf(here, c.text) || '';
      const asked = [];
      for (let row = lastRow + 1; row < here.row; ++row) {
        const line = (c.text[row - 1] || '').trim();
        if (line) asked.push(line);
      }
      asked.push(here.prompt);
      lastRow = here.row;
      say(asked.join('\n'));
    }
    if (step && step.step === 'choice' && c.state === 'key' && !choiceSaid) {
      choiceSaid = true;
      say((c.text[24] || '').trim());
    }
    if (c.state === 'report' && !reportSaid) {
      reportSaid = true;
      say(c.report);
    }
  }

  mesh.on('change', changed);
  mesh.on('run', () => {
    question = null;
    heardAtWait = 0;
    lastRow = 0;
    step = null;
    reportSaid = false;
  });
  mesh.on('end', () => {
    const c = mesh.console();
    if (!c) {  // the run never began (its keys were refused)
      say(document.getElementById('ended-text').textContent);
      return;
    }
    if (question) taken(question, c);
    question = null;
    canvas.setAttribute('aria-label', name(c));
    showText(c.text);
    say(document.getElementById('ended-text').textContent);
  });
})();
