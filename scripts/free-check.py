#!/usr/bin/env python3
"""Finds every free of an object a script can reach that does not go through the one free.

Native code that works on an object (a grid painting its titles, a notebook taking its pages away,
Qt telling windows of an activation) runs handlers in the middle of its work; a handler that frees
what that code still walks (the columns, the pages, the window) must find the object kept until the
code has returned. The one free does that: qiv::pascal::ObjectLife::free, which the code below the
script engine reaches through qiv::text::ObjectHold::free. A delete anywhere else deletes at once.
Read from the program's sources, comments left out (tests/, bench/, fuzz/ and scripts/ are not the
program):

  * an object a script can reach is one of a class named as the script API names its classes (T and
    a capital) that the sources derive, directly or through such classes, from a Qt class (Q and a
    capital); a class that derives from none is a value, not an object;
  * reported is every `delete x`, `qDeleteAll(x)` and `x->deleteLater()` (a bare deleteLater() in a
    member function of such a class) where x is declared (in the function, its file or the header of
    the same name) as a pointer to such a class, or as a container of them, and every clear() of a
    container of std::unique_ptr to them;
  * a destructor frees what its object owns: the object itself went through the one free, so what
    it deletes is not reported; neither is anything in the one free's own files.

Anything else fails unless its function stands in free-check-allowed.txt with the reason ("file
function: reason" for every free of the function, "file function/call: reason" for one kind: delete,
qDeleteAll, deleteLater or clear). An entry that no longer covers a free fails too.

  free-check.py [root]        checks the sources under root (the checkout by default)
  free-check.py --self-test   checks the fixtures in tests/free-check: every line marked "// 应报"
                              must be reported, no other, and the fixture list's stale entry found
"""

import importlib.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location('write_check', os.path.join(HERE, 'write-check.py'))
write_check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(write_check)
Source = write_check.Source

ALLOWED_LIST = 'free-check-allowed.txt'
# The one free and the hook the code below the engine reaches it by.
ONE_FREE_FILES = {'platform/pascal/ObjectLife.cpp', 'platform/text/ObjectHold.cpp'}

CLASS_HEAD = re.compile(r'\b(?:class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{')
BASE = re.compile(r'(?:public|protected|private|virtual|\s)*\s*((?:\w+\s*::\s*)*\w+)(?:\s*<[^<>]*>)?')
DELETE = re.compile(r'(?<![\w.>:])delete\b\s*(?:\[\s*\]\s*)?(?=[\w(*:])')
DELETE_ALL = re.compile(r'\bqDeleteAll\s*\(')
DELETE_LATER = re.compile(r'(?:(\b\w+(?:\s*\.\s*data\s*\(\s*\)|\s*\.\s*get\s*\(\s*\))?)\s*(?:->|\.)\s*)?\bdeleteLater\s*\(')
CLEAR = re.compile(r'\b(\w+)\s*(?:\.|->)\s*clear\s*\(\s*\)')
LEADING_NAME = re.compile(r'\s*(?:\(\s*)*(?:this\s*->\s*)?(\w+)')
SCRIPT_CLASS = re.compile(r'^T[A-Z]\w*$')
QT_CLASS = re.compile(r'^Q[A-Z]\w*$')


def reachable_classes(sources):
    """The classes a script can reach: named T and a capital, derived from a Qt class, directly or
    through other such classes."""
    bases = {}
    for s in sources:
        for m in CLASS_HEAD.finditer(s.code):
            names = []
            for part in m.group(2).split(','):
                b = BASE.match(part)
                if b:
                    names.append(re.sub(r'\s+', '', b.group(1)).split('::')[-1])
            bases.setdefault(m.group(1), set()).update(names)
    found = set()
    changed = True
    while changed:
        changed = False
        for name, of in bases.items():
            if name in found or not SCRIPT_CLASS.match(name):
                continue
            if any(QT_CLASS.match(b) or b in found for b in of):
                found.add(name)
                changed = True
    return found


class Free:
    def __init__(self, source, pos, kind, what, unit):
        self.source, self.pos, self.kind, self.what = source, pos, kind, what
        self.function = unit[3] if unit and unit[3] else (unit[2] if unit else '（文件）')


class Checker:
    def __init__(self, root, files):
        self.sources = []
        for path in files:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                self.sources.append(Source(path, f.read()))
        self.classes = reachable_classes(self.sources)
        self.by_stem = {}
        for s in self.sources:
            self.by_stem.setdefault(os.path.splitext(s.path)[0], []).append(s)
        names = '|'.join(sorted(self.classes, key=len, reverse=True)) or r'(?!x)x'
        self.pointer_of = re.compile(r'\b(%s)\s*\*\s*(?:const\s+)?(\w+)\s*[;,=):\[{]' % names)
        self.guarded_of = re.compile(r'\b(?:QPointer|std\s*::\s*unique_ptr|QScopedPointer)\s*<\s*(%s)\s*>\s*(\w+)\s*[;,=){]' % names)
        self.made_as = re.compile(r'\bauto\s*\*?\s*(\w+)\s*=\s*(?:new\s+|(?:qobject_cast|static_cast|dynamic_cast)\s*<\s*)(%s)\b' % names)
        self.container_of = re.compile(r'<\s*(?:const\s+)?(%s)\s*\*\s*>\s*&?\s*(\w+)\s*[;,=){]' % names)
        self.owning_of = re.compile(r'<\s*std\s*::\s*unique_ptr\s*<\s*(%s)\s*>\s*>\s*&?\s*(\w+)\s*[;,=){]' % names)
        self.taken = re.compile(r'\b(findChildren|qobject_cast|findChild)\s*<\s*(%s)\s*\*\s*>' % names)

    def _texts(self, s, unit, pos):
        """Where x may be declared, nearest first: the function up to pos (its head too), the
        file, the header of the same name."""
        start = 0
        if unit:
            start = max(s.code.rfind(';', 0, unit[0]), s.code.rfind('}', 0, unit[0])) + 1
        texts = [s.code[start:pos], s.code]
        for other in self.by_stem.get(os.path.splitext(s.path)[0], []):
            if other is not s:
                texts.append(other.code)
        return texts

    def _declared(self, s, unit, pos, name, patterns):
        for text in self._texts(s, unit, pos):
            for pattern in patterns:
                for m in pattern.finditer(text):
                    if pattern is self.made_as:
                        if m.group(1) == name:
                            return m.group(2)
                    elif m.group(2) == name:
                        return m.group(1)
        return None

    def _object(self, s, unit, pos, name):
        return self._declared(s, unit, pos, name, (self.pointer_of, self.guarded_of, self.made_as))

    def _container(self, s, unit, pos, name):
        return self._declared(s, unit, pos, name, (self.container_of, self.owning_of))

    def _operand(self, s, start):
        """The expression a delete frees: up to its statement's end."""
        end = s.statement_end(start)
        return s.code[start:end]

    def frees(self):
        found = []
        for s in self.sources:
            if s.path in ONE_FREE_FILES:
                continue
            code = s.code
            for m in DELETE.finditer(code):
                unit = s.unit_at(m.start())
                if self._in_destructor(unit):
                    continue
                operand = self._operand(s, m.end())
                lead = LEADING_NAME.match(operand)
                if not lead:
                    continue
                name = lead.group(1)
                cls = self._object(s, unit, m.start(), name)
                if not cls and re.match(r'\s*\(?\s*(?:this\s*->\s*)?\w+\s*(?:\.|->)\s*(?:take\w*|value|at|first|last)\s*\(', operand):
                    cls = self._container(s, unit, m.start(), name)
                if cls:
                    found.append(Free(s, m.start(), 'delete', 'delete %s（%s）' % (name, cls), unit))
            for m in DELETE_ALL.finditer(code):
                unit = s.unit_at(m.start())
                if self._in_destructor(unit):
                    continue
                inner = code[m.end():s.statement_end(m.end())]
                taken = self.taken.search(inner)
                lead = LEADING_NAME.match(inner)
                cls = taken.group(2) if taken else (self._container(s, unit, m.start(), lead.group(1)) if lead else None)
                if cls:
                    found.append(Free(s, m.start(), 'qDeleteAll', 'qDeleteAll（%s）' % cls, unit))
            for m in DELETE_LATER.finditer(code):
                unit = s.unit_at(m.start())
                if self._in_destructor(unit):
                    continue
                if m.group(1):
                    name = re.match(r'\w+', m.group(1)).group()
                    cls = self._object(s, unit, m.start(), name)
                else:
                    owner = (unit[3] or '').split('::')
                    cls = owner[-2] if len(owner) > 1 and owner[-2] in self.classes else None
                    name = 'this'
                if cls:
                    found.append(Free(s, m.start(), 'deleteLater', '%s->deleteLater（%s）' % (name, cls), unit))
            for m in CLEAR.finditer(code):
                unit = s.unit_at(m.start())
                if self._in_destructor(unit):
                    continue
                for text in self._texts(s, unit, m.start()):
                    owning = next((o for o in self.owning_of.finditer(text) if o.group(2) == m.group(1)), None)
                    if owning:
                        found.append(Free(s, m.start(), 'clear', '%s.clear（%s）' % (m.group(1), owning.group(1)), unit))
                        break
        return found

    @staticmethod
    def _in_destructor(unit):
        return bool(unit and unit[2] and unit[2].startswith('~'))

    def check(self, allowed):
        reported = []
        used = set()
        for f in self.frees():
            entry = allowed_entry(f, allowed)
            if entry:
                used.add(entry)
            else:
                reported.append(f)
        stale = sorted(set(allowed) - used)
        return reported, stale


def allowed_entry(f, allowed):
    for entry in ((f.source.path, f.function), (f.source.path, f.function + '/' + f.kind)):
        if entry in allowed:
            return entry
    return None


def describe(f):
    return '%s:%d: %s 中的 %s 没有经过唯一的释放（ObjectLife::free / ObjectHold::free）。' % (
        f.source.path, f.source.line(f.pos), f.function, f.what)


def run(root, allowed_path):
    allowed, problems = write_check.read_allowed(allowed_path)
    checker = Checker(root, write_check.source_files(root))
    reported, stale = checker.check(allowed)
    for f in reported:
        print(describe(f))
    for p in problems:
        print(p)
    for path, function in stale:
        print('%s:%d: 允许清单中的 %s %s 已不再有这样的释放，请删去这一行。'
              % (os.path.basename(allowed_path), allowed[(path, function)][1], path, function))
    return reported, stale, problems


def self_test(fixtures):
    allowed, problems = write_check.read_allowed(os.path.join(fixtures, ALLOWED_LIST))
    checker = Checker(fixtures, write_check.source_files(fixtures))
    reported, stale = checker.check(allowed)
    ok = write_check.check_marks(checker.sources, reported, lambda f: (f.source.path, f.source.line(f.pos)), describe)
    expected_stale = [('Pages.cpp', 'Pages::gone')]
    if stale != expected_stale or problems:
        print('自检失败：过时的允许清单条目应当是 %s，实为 %s；%s' % (expected_stale, stale, problems))
        ok = False
    return ok


def main(argv):
    root = os.path.dirname(HERE)
    if argv[1:] == ['--self-test']:
        if self_test(os.path.join(root, 'tests', 'free-check')):
            print('释放检查的自检通过。')
            return 0
        return 1
    if argv[1:]:
        root = argv[1]
    reported, stale, problems = run(root, os.path.join(HERE, ALLOWED_LIST))
    if reported or stale or problems:
        print('共 %d 处释放脚本能触及的对象却不经过唯一的释放，且不在 scripts/%s 中。' % (len(reported), ALLOWED_LIST))
        return 1
    print('脚本能触及的对象，每一处释放都经过唯一的释放，或在允许清单中写明了理由。')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
