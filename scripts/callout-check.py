#!/usr/bin/env python3
"""Finds every event handler of a control that Qt's own code calls without the guard around it.

A control's handlers (its std::function members named On..., where a script keeps its procedures)
raise when the handler fails. Raised inside a slot or a virtual that Qt calls in the middle of its
own work (an item view moving its current item, a combo box changing its index, a model asked for
its data), the error leaves through Qt's code and leaves its state half done; such a handler must
end in its handler, through qiv::ui::guarded. Read from the program's sources, comments left out
(tests/, bench/, fuzz/ and scripts/ are not the program):

  * a handler is a member declared as a std::function (or as a name given to one) whose name
    starts with On and a capital;
  * a function calls it unguarded when the call stands outside the arguments of guarded(...) and
    outside a try block that catches every std::exception, or
    when it calls, outside them, a function of its own class (of its own file, for one written
    in its class) or named with its class that does;
  * reported is every connect(...) whose lambda calls a handler unguarded, or whose slot (a member
    function of ours) does, and every override of a virtual that Qt calls inside its own work
    (QT_CALLED below) that does.

A key press or a paint reaches a control's event function from the event loop, where the program's
application object catches what it lets through; those are not reported.

  callout-check.py [root]        checks the sources under root (the checkout by default)
  callout-check.py --self-test   checks the fixtures in tests/callout-check: every line marked
                                 "// 应报" must be reported, no other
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

# Virtuals Qt calls from inside its models, views, delegates, editors and layouts.
QT_CALLED = {
    # models and proxies
    'data', 'setData', 'flags', 'headerData', 'canFetchMore', 'fetchMore', 'mimeData', 'dropMimeData',
    'rowCount', 'columnCount', 'index', 'parent', 'hasChildren',
    'filterAcceptsRow', 'filterAcceptsColumn', 'lessThan', 'operator<',
    # delegates
    'paint', 'sizeHint', 'createEditor', 'setEditorData', 'setModelData', 'updateEditorGeometry',
    'editorEvent', 'helpEvent', 'displayText', 'initStyleOption',
    # item views and headers
    'currentChanged', 'selectionChanged', 'dataChanged', 'rowsInserted', 'rowsAboutToBeRemoved',
    'closeEditor', 'commitData', 'edit', 'editorDestroyed', 'drawRow', 'drawBranches', 'scrollContentsBy',
    'updateGeometries', 'verticalScrollbarValueChanged', 'horizontalScrollbarValueChanged', 'moveCursor',
    'startDrag', 'paintSection', 'sectionSizeFromContents', 'paintCell', 'keyboardSearch', 'scrollTo',
    'indexAt', 'visualRect', 'visualRegionForSelection', 'setSelection',
    # dialogs, from their buttons and keys; showing and hiding, from Qt's show, hide and close
    'done', 'accept', 'reject', 'setVisible', 'focusNextPrevChild',
    # editors, buttons, bars, spin boxes, validators
    'validate', 'fixup', 'stepBy', 'stepEnabled', 'textFromValue', 'valueFromText', 'showPopup', 'hidePopup',
    'nextCheckState', 'checkStateSet', 'sliderChange', 'insertFromMimeData', 'canInsertFromMimeData',
    'createMimeDataFromSelection', 'tabSizeHint', 'minimumTabSizeHint', 'tabInserted', 'tabRemoved',
    'tabLayoutChange', 'highlightBlock', 'splitPath', 'pathFromIndex',
    # layouts
    'minimumSizeHint', 'heightForWidth',
}

GUARD = re.compile(r'\bguarded\s*\(')
# A try block whose catch takes every error guards what it holds as guarded(...) does.
TRY = re.compile(r'\btry\s*\{')
CATCH_ALL = re.compile(r'\s*catch\s*\(\s*(?:\.\.\.|const\s+std\s*::\s*exception\b)')
CALL = re.compile(r'(?:(\w+)\s*::\s*)?(?<![\w~])(~?\w+)\s*\(')
CONNECT = re.compile(r'\bconnect\s*\(')
SLOT = re.compile(r'&\s*((?:\w+\s*::\s*)+)(\w+)(?!\s*\()')
CLASS_HEAD = re.compile(r'\b(?:class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)\b[^;{()]*\{')
FUNCTION_TYPE = re.compile(r'\bstd\s*::\s*function\s*<')
ALIAS = re.compile(r'\busing\s+(\w+)\s*=\s*std\s*::\s*function\s*<|\btypedef\s+std\s*::\s*function\s*<[^;]*?\b(\w+)\s*;')
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'catch', 'sizeof', 'decltype', 'static_cast', 'const_cast',
            'dynamic_cast', 'reinterpret_cast', 'alignof', 'noexcept', 'throw', 'new', 'delete'}


def matching(code, open_at, opening, closing):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == opening:
            depth += 1
        elif code[k] == closing:
            depth -= 1
            if depth == 0:
                return k
    return len(code)


def handler_names(sources):
    """The names of every member declared as a std::function or as a name given to one."""
    types = {'std::function'}
    for s in sources:
        for m in ALIAS.finditer(s.code):
            types.add(m.group(1) or m.group(2))
    names = set()
    declared = re.compile(r'\b([Oo]n[A-Z]\w*)\s*(?:;|=|\{)')
    for s in sources:
        for m in declared.finditer(s.code):
            # The declaration's type: what stands before the name in its statement.
            start = max(s.code.rfind(';', 0, m.start()), s.code.rfind('{', 0, m.start()),
                        s.code.rfind('}', 0, m.start()))
            head = s.code[start + 1:m.start()]
            if FUNCTION_TYPE.search(head) or any(re.search(r'\b%s\b' % re.escape(t), head) for t in types if t != 'std::function'):
                names.add(m.group(1))
    return names


class Unit:
    def __init__(self, source, start, end, name, qualified):
        self.source, self.start, self.end, self.name = source, start, end, name
        head = source.code[max(0, start - 200):start]
        if re.search(r'\boperator\s*<\s*\([^()]*\)[^(){};]*$', head):
            self.name, qualified = 'operator<', (qualified or '').rsplit('::', 1)[0] + '::operator<'
        parts = (qualified or '').split('::')
        self.owner = parts[-2] if len(parts) > 1 else None
        self.qualified = qualified or name
        self.fires = None  # (position, what) of its first unguarded handler, or False


class Checker:
    def __init__(self, root, files):
        self.sources = []
        for path in files:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                self.sources.append(Source(path, f.read()))
        self.handlers = handler_names(self.sources)
        self.classes = None  # class name: the bodies that define it
        self.units = []
        self.by_name = {}
        for s in self.sources:
            s.guards = [(m.end() - 1, matching(s.code, m.end() - 1, '(', ')')) for m in GUARD.finditer(s.code)]
            s.connects = [(m.end() - 1, matching(s.code, m.end() - 1, '(', ')')) for m in CONNECT.finditer(s.code)]
            for m in TRY.finditer(s.code):
                close = matching(s.code, m.end() - 1, '{', '}')
                if CATCH_ALL.match(s.code, close + 1):
                    s.guards.append((m.end() - 1, close))
            for start, end, name, qualified in s.units:
                if name:
                    u = Unit(s, start, end, name, qualified)
                    self.units.append(u)
                    self.by_name.setdefault(u.name, []).append(u)

    @staticmethod
    def guarded(s, pos):
        return any(a < pos < b for a, b in s.guards)

    def callees(self, unit, name, qualifier):
        """Our functions a call of name from unit may reach."""
        found = []
        for u in self.by_name.get(name, []):
            if u is unit:
                continue
            if qualifier:
                if u.owner == qualifier:
                    found.append(u)
            elif unit.owner and u.owner == unit.owner:
                found.append(u)
            elif u.source is unit.source and (not unit.owner or not u.owner):
                found.append(u)
        return found

    def first_unguarded(self, s, start, end, unit, seen):
        """The first handler call between start and end, direct or through our functions, that no
        guard holds: (position, what) or None."""
        code = s.code
        # What a connect made here runs later, from its signal: it is reported on its own.
        later = [(a, b) for a, b in s.connects if start < a < end]
        for m in CALL.finditer(code, start, end):
            name = m.group(2)
            if name in KEYWORDS or self.guarded(s, m.start(2)) or any(a < m.start() < b for a, b in later):
                continue
            before = code[max(0, m.start() - 2):m.start()]
            if name in self.handlers and not m.group(1):
                return m.start(2), name
            if before.endswith('.') or before.endswith('->'):
                member = True
            else:
                member = False
            if member and not re.search(r'\bthis\s*->\s*$', code[max(0, m.start() - 8):m.start()]):
                # Another object's function: followed only when it is of this file.
                targets = [u for u in self.by_name.get(name, []) if u.source is s and u is not unit]
            else:
                targets = self.callees(unit, name, m.group(1))
            for t in targets:
                # A new object has no handler yet.
                if t.name == t.owner:
                    continue
                if self.fires(t, seen):
                    return m.start(2), '%s（经 %s）' % (t.fires[1], t.qualified)
        return None

    def fires(self, unit, seen=()):
        if unit.fires is None:
            if unit in seen:
                return False
            found = self.first_unguarded(unit.source, unit.start, unit.end, unit, seen + (unit,))
            unit.fires = found or False
        return unit.fires

    def overrides(self, unit):
        """Whether unit's class declares it with override."""
        if self.classes is None:
            self.classes = {}
            for s in self.sources:
                for m in CLASS_HEAD.finditer(s.code):
                    body = s.code[m.end() - 1:matching(s.code, m.end() - 1, '{', '}')]
                    self.classes.setdefault(m.group(1), []).append(body)
        declared = re.compile(r'\b%s\s*\((?:[^()]|\([^()]*\))*\)[^;{}=]*\boverride\b' % re.escape(unit.name))
        return any(declared.search(body) for body in self.classes.get(unit.owner, []))

    def check(self):
        reported = []
        for u in self.units:
            if u.name in QT_CALLED and u.owner and self.overrides(u) and self.fires(u):
                reported.append((u.source, u.fires[0], 'Qt 调用的 %s' % u.qualified, u.fires[1]))
        for s in self.sources:
            for m in CONNECT.finditer(s.code):
                open_at = m.end() - 1
                close = matching(s.code, open_at, '(', ')')
                unit = next((u for u in self.units if u.source is s and u.start < open_at < u.end), None)
                if unit is None:
                    continue
                for lam in re.finditer(r'\[[^\[\]]*\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\)\s*)?(?:mutable\s*)?(?:->\s*[\w:<>*& ]+)?\{', s.code[open_at:close]):
                    body = open_at + lam.end() - 1
                    found = self.first_unguarded(s, body, matching(s.code, body, '{', '}'), unit, (unit,))
                    if found:
                        reported.append((s, found[0], 'connect 的 lambda', found[1]))
                for slot in SLOT.finditer(s.code, open_at, close):
                    owner = re.sub(r'\s+', '', slot.group(1)).rstrip(':').split('::')[-1]
                    for t in self.by_name.get(slot.group(2), []):
                        if t.owner == owner and self.fires(t):
                            reported.append((s, slot.start(), 'connect 的槽 %s' % t.qualified, t.fires[1]))
        unique = {}
        for r in reported:
            unique.setdefault((r[0].path, r[0].line(r[1])), r)
        return [unique[k] for k in sorted(unique)]


def describe(r):
    s, pos, where, what = r
    return '%s:%d: %s 没有经过 qiv::ui::guarded 就调用了处理程序 %s。' % (s.path, s.line(pos), where, what)


def self_test(fixtures):
    checker = Checker(fixtures, write_check.source_files(fixtures))
    return write_check.check_marks(checker.sources, checker.check(), lambda r: (r[0].path, r[0].line(r[1])), describe)


def main(argv):
    root = os.path.dirname(HERE)
    if argv[1:] == ['--self-test']:
        if self_test(os.path.join(root, 'tests', 'callout-check')):
            print('回调检查的自检通过。')
            return 0
        return 1
    if argv[1:]:
        root = argv[1]
    reported = Checker(root, write_check.source_files(root)).check()
    for r in reported:
        print(describe(r))
    if reported:
        print('共 %d 处由 Qt 自己的代码调用的处理程序没有经过 qiv::ui::guarded。' % len(reported))
        return 1
    print('Qt 自己的代码调用的每一个处理程序都经过 qiv::ui::guarded。')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
