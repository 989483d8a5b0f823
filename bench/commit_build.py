"""An earlier commit built beside this tree, for the benchmarks that measure against it."""
import os
import shutil
import subprocess
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))


class Scratch:
    """A new folder for one run of a benchmark, with the trees of commits checked out in it; all of it
    removed after, the trees from git's worktrees too (with Scratch(...) as scratch: ...)."""

    def __init__(self, prefix, beside):
        self.path = tempfile.mkdtemp(prefix=prefix, dir=beside)
        self._trees = []

    def __enter__(self):
        return self

    def __exit__(self, *unused):
        for tree in self._trees:
            subprocess.run(['git', '-C', ROOT, 'worktree', 'remove', '--force', tree], check=False)
        shutil.rmtree(self.path, ignore_errors=True)

    def tree(self, commit, name='tree'):
        """The commit checked out in this folder (git worktree add --detach)."""
        tree = os.path.join(self.path, name)
        subprocess.run(['git', '-C', ROOT, 'worktree', 'add', '--detach', tree, commit], check=True,
                       stdout=subprocess.DEVNULL)
        self._trees.append(tree)
        return tree


def cmake_build(tree, build, targets, *options):
    """Configures the build folder of the tree (RelWithDebInfo, as the default preset) and builds the
    targets alone."""
    subprocess.run(['cmake', '-S', tree, '-B', build, '-DCMAKE_BUILD_TYPE=RelWithDebInfo', *options], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(['cmake', '--build', build, '--target', *targets, '-j', str(os.cpu_count() or 4)], check=True,
                   stdout=subprocess.DEVNULL)


def built_program(build, name, commit):
    """Where the build of the commit put the program (where programs are built has moved)."""
    for place in ('bin', 'tools', 'variants', 'builds'):
        path = os.path.join(build, place, name)
        if os.path.exists(path):
            return path
    raise SystemExit(f'no {name} was built of {commit}')
