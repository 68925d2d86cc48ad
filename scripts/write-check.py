#!/usr/bin/env python3
"""Finds every write of the program that another program's store could be lost under, or that a
link put into a shared folder could send elsewhere, and that does not go through its one check.

What is a write (read from the program's sources, comments left out; tests/, bench/, fuzz/ and
scripts/ are not the program):
  * SQL: a string literal that starts a statement with UPDATE, DELETE FROM, INSERT OR REPLACE or
    REPLACE INTO (capitals, as every statement of the program is written), or one that stores a
    whole row over another (ON CONFLICT ... DO UPDATE). An UPDATE whose every SET is "x = x" is a
    hold (it takes the row's lock and changes nothing) and no write. When the literal's statement
    gives it to a variable (const QString sql = "UPDATE ..."), the write is where the variable is
    used afterwards in the same function.
  * The file system: QFile::rename/remove/copy/link/setPermissions and the same called on a QFile
    or QDir, mkdir, mkpath, rmdir, rmpath, removeRecursively, a QFile opened by name for writing,
    QSaveFile, QLockFile, and QPdfWriter, QImageWriter, QTextDocumentWriter or std::ofstream made
    with a name (not on a device the caller opened), QPrinter::setOutputFileName, and the system's rename,
    renameat, unlink, mkdir, rmdir, symlink, fopen, open with O_CREAT/O_WRONLY/O_RDWR, sqlite3_open
    and a QSQLITE database given its file (setDatabaseName).

When an SQL write goes through the conditional store:
  (a) its statement names the version its editor read: it calls sqlCondition or sqlRowCondition
      (DesignVersion), or a function that returns what one of them returns and writes nothing, or
      names a variable the function set from one of these; or
  (b) held and compared: earlier in the same function a statement that has ended before the write
      (in the same block or one around it) raises the changed-elsewhere error (throw
      EDesignChanged, EMailChanged or changedByOthers()), or calls a function that raises it
      itself and writes nothing; a raise in another branch of the same if does not count; or
  (c) its function is only ever called, anywhere in the sources, where (a), (b) or (c) holds for
      the call (a helper of a checked store); a function also used in another way (its address
      taken) or never called does not count.
A file-system write goes through the held folder only inside platform/text/RegularFile.cpp, the
held-folder implementation; everything else calls its functions (saveWholeFile, writeNewFile,
makeFolder, ...), which are not file-system writes here.

A path the user chose for a save (QFileDialog::getSaveFileName or getExistingDirectory, a
TSaveDialog, a printer's outputFileName) may lead through another account's link: its folder is
held (HeldFolder) for the save. Asking for one passes when its file holds a folder somewhere; a
call of RegularFile's writing functions in such a file passes when its function holds one, or (c)
when every call of that function does.

Anything else fails unless its function stands in write-check-allowed.txt with the reason it needs
neither ("file function: reason" for all of the function's writes, "file function/call: reason"
for one kind). An entry that no longer covers a write fails too, so the list stays what it says.

  write-check.py [root]        checks the sources under root (the checkout by default)
  write-check.py --all [root]  lists every write found and how it goes through
  write-check.py --self-test   checks the fixtures in tests/write-check: every line marked
                               "// 应报" must be reported, no other
"""

import bisect
import os
import re
import sys

SKIPPED_FOLDERS = {'tests', 'bench', 'fuzz', 'scripts', 'build', 'cmake', 'resources'}
SOURCE_ENDINGS = ('.cpp', '.h', '.cc', '.hpp')
HELD_FOLDER_FILES = {'platform/text/RegularFile.cpp'}
ALLOWED_LIST = 'write-check-allowed.txt'
MARK = '// 应报'

# What the program's text holds besides code, in the order a compiler meets it.
LEXEMES = re.compile(r"""(?P<preprocessor>^[ \t]*\#(?:\\\n|[^\n])*)"""
                     r"""|(?P<line>//[^\n]*)|(?P<block>/\*.*?(?:\*/|\Z))"""
                     r"""|(?P<raw>R"(?P<delimiter>[^(\s"]*)\((?P<rawtext>.*?)\)(?P=delimiter)")"""
                     r"""|(?P<string>"(?:\\.|[^"\\\n])*"?)"""
                     r"""|(?P<separator>(?<=[0-9])'(?=[0-9A-Fa-f]))"""
                     r"""|(?P<char>'(?:\\.|[^'\\\n])*'?)""", re.M | re.S)

SQL_WRITE = re.compile(r'^\s*(UPDATE\s|DELETE\s+FROM\b|INSERT\s+OR\s+REPLACE\b|REPLACE\s+INTO\b)')
SQL_UPSERT = re.compile(r'\bDO\s+UPDATE\b')
# A folder held for a save: by itself, or for the file the user chose (which holds its folder).
HOLDS_FOLDER = re.compile(r'\b(HeldFolder|ChosenFileFolder|ChosenFolder|saveChosenFile)\b')
VERSION_CONDITIONS = {'sqlCondition', 'sqlRowCondition'}
CHANGED_RAISE = re.compile(r'\bthrow\b[^;]*?\b(EDesignChanged|EMailChanged|changedByOthers)\b')
IDENTIFIER = re.compile(r'[A-Za-z_]\w*')
CONTAINER_HEAD = re.compile(r'(\b(namespace|class|struct|union|enum)\b[^()]*|\bextern\s*"\s*")$')

FILE_TYPES = r'(?:QFile|QDir|QSaveFile|QTemporaryFile|QFileDevice)'
STATIC_FILE_CALL = re.compile(r'\bQFile\s*::\s*(rename|remove|copy|link|moveToTrash|setPermissions)\s*\(')
FOLDER_CALL = re.compile(r'(?:\.|->)\s*(mkdir|mkpath|rmdir|rmpath|removeRecursively)\s*\(')
MEMBER_FILE_CALL = re.compile(r'(?:\.|->)\s*(rename|remove|copy|link|moveToTrash|setPermissions|open)\s*\(')
RECEIVER = re.compile(r'(?<![\w.>])(\w+)\s*$')
TEMPORARY_FILE_CALL = re.compile(r'\b(QFile|QDir)\s*\(')
WRITER_TYPE = re.compile(r'\b(QSaveFile|QPdfWriter|QImageWriter|QTextDocumentWriter|QLockFile|std::ofstream)\b')
CHOSEN_PATH = re.compile(r'\b(QFileDialog\s*::\s*getSaveFileName|QFileDialog\s*::\s*getExistingDirectory|outputFileName)\s*\('
                         r'|\b(TSaveDialog)\s+\w+')
HELD_SAVE = re.compile(r'\b(saveWholeFile|saveWholeFileOver|writeNewFile|saveCopyOfFile|openPlainFileForWriting|makeFolder|'
                       r'setFilePermissions)\s*\(')
DATABASE_NAME = re.compile(r'(?:\.|->)\s*setDatabaseName\s*\(')
OUTPUT_FILE_NAME = re.compile(r'(?:\.|->)\s*setOutputFileName\s*\(')
SYSTEM_CALL = re.compile(r'(?<![\w.>:])(::\s*)?(rename|renameat|renameat2|unlink|unlinkat|mkdir|mkdirat|rmdir|symlink|'
                         r'symlinkat|linkat|fopen|freopen|creat|mkfifo|chmod|chown|lchown|open|openat|'
                         r'sqlite3_open|sqlite3_open_v2|sqlite3_open16)\s*\(')
WRITE_FLAGS = re.compile(r'\b(WriteOnly|ReadWrite|Append|Truncate|NewOnly|O_CREAT|O_WRONLY|O_RDWR|O_TRUNC)\b')
OPEN_MODE_FIRST = re.compile(r'^\s*(QIODevice|QIODeviceBase|QFile|QFileDevice)\s*::')


def blank(chars, start, end):
    chars[start:end] = [c if c == '\n' else ' ' for c in chars[start:end]]


class Source:
    """One file: its code with comments, preprocessor lines and the insides of literals blanked
    (same length, same lines), its string literals, and its braces: which ones are function
    bodies (units) and which blocks."""

    def __init__(self, path, text):
        self.path = path
        self.text = text
        self.strings = []  # (start, end, value), end past the closing quote
        self.code = self._lex(text)
        self.line_starts = [0] + [m.end() for m in re.finditer('\n', text)]
        self._structure()

    def _lex(self, text):
        chars = list(text)
        for m in LEXEMES.finditer(text):
            kind = m.lastgroup
            if kind == 'separator':
                continue
            if kind == 'raw':
                self.strings.append((m.start() + 1, m.end(), m.group('rawtext')))
                blank(chars, m.start() + 1, m.end())
            elif kind == 'string':
                self.strings.append((m.start(), m.end(), m.group()[1:-1]))
                blank(chars, m.start() + 1, m.end() - 1)
            elif kind == 'char':
                blank(chars, m.start() + 1, m.end() - 1)
            else:
                blank(chars, m.start(), m.end())
        return ''.join(chars)

    def _structure(self):
        code = self.code
        self.units = []  # [start, end, name, qualified name]
        stack = []  # (open position, kind)
        last_stop = 0
        last_unit_close = None
        for m in re.finditer(r'[{};]', code):
            p, c = m.start(), m.group()
            if c == '{':
                head = code[last_stop:p]
                outer = stack[-1][1] if stack else 'container'
                if outer == 'container':
                    if CONTAINER_HEAD.search(head.strip()):
                        kind = 'container'
                    else:
                        kind = 'unit'
                        between = code[last_unit_close + 1:p] if last_unit_close is not None else None
                        if between is not None and last_stop == last_unit_close + 1 \
                                and (not between.strip() or between.strip().startswith(',')):
                            # A member initialised with braces before the body: one function.
                            kind = 'unit-continued'
                        else:
                            name, qualified = self._name(head)
                            self.units.append([p, None, name, qualified])
                else:
                    kind = 'block'
                stack.append((p, 'unit' if kind == 'unit-continued' else kind))
            elif c == '}':
                if stack:
                    _, kind = stack.pop()
                    if kind == 'unit' and (not stack or stack[-1][1] == 'container'):
                        self.units[-1][1] = p
                        last_unit_close = p
            last_stop = p + 1
        for u in self.units:
            if u[1] is None:
                u[1] = len(code)
        self.unit_starts = [u[0] for u in self.units]

    @staticmethod
    def _name(head):
        depth = 0
        for k, ch in enumerate(head):
            if ch == '<':
                depth += 1
            elif ch == '>':
                depth = max(0, depth - 1)
            elif ch == '(' and depth == 0:
                m = re.search(r'((?:\w+\s*::\s*)*~?\w+)\s*$', head[:k])
                if m:
                    qualified = re.sub(r'\s+', '', m.group(1))
                    return qualified.split('::')[-1], qualified
                break
        m = re.search(r'(\w+)\s*=', head)
        return (m.group(1), m.group(1)) if m else (None, None)

    def line(self, pos):
        return bisect.bisect_right(self.line_starts, pos)

    def unit_at(self, pos):
        k = bisect.bisect_right(self.unit_starts, pos) - 1
        if k >= 0 and self.units[k][0] < pos < self.units[k][1]:
            return self.units[k]
        return None

    def statement(self, pos):
        """The statement around pos: from after the ; { or } that starts it to its ;."""
        code = self.code
        depth = 0
        s = pos
        while s > 0:
            ch = code[s - 1]
            if ch == ')':
                depth += 1
            elif ch == '(':
                depth -= 1
            elif ch in ';{}' and depth <= 0:
                break
            s -= 1
        return s, self.statement_end(pos)

    def statement_end(self, pos, depth=0, limit=None):
        """Where the statement around pos ends, depth blocks out from pos: at its ; or after the }
        of its last block (unless an else, a catch or an expression goes on after it), or at the }
        of the block around it; limit when that comes first."""
        code = self.code
        limit = len(code) if limit is None else limit
        parens = 0
        for k in range(pos, limit):
            ch = code[k]
            if ch == '(':
                parens += 1
            elif ch == ')':
                parens -= 1
            elif ch == '{':
                depth += 1
            elif ch == '}':
                if depth == 0:
                    return k
                depth -= 1
                if depth == 0 and parens <= 0:
                    following = re.match(r'\s*(\w+|\S)', code[k + 1:k + 40])
                    if not following or following.group(1) not in ('else', 'catch', 'while', ')', ',', ';', '.', '-'):
                        return k + 1
            elif ch == ';' and depth == 0 and parens <= 0:
                return k
        return limit

    def literal_text(self, start, end):
        """The string literals between start and end, one after another, other code as one space."""
        parts = [v for (a, b, v) in self.strings if a >= start and b <= end]
        return ' '.join(parts)

    def call_arguments(self, open_paren):
        depth = 0
        for k in range(open_paren, len(self.code)):
            if self.code[k] == '(':
                depth += 1
            elif self.code[k] == ')':
                depth -= 1
                if depth == 0:
                    return self.code[open_paren + 1:k]
        return self.code[open_paren + 1:]

    def enclosing_opens(self, unit, pos):
        """The open braces around pos inside unit, outermost first."""
        opens = []
        for m in re.finditer(r'[{}]', self.code[unit[0]:pos]):
            if m.group() == '{':
                opens.append(unit[0] + m.start())
            else:
                opens.pop()
        return opens

    def ended_between(self, unit, check, write):
        """Whether a statement holding check ends before write begins, in the innermost block
        around both (so the check is no branch of an if whose other branch holds the write)."""
        a = self.enclosing_opens(unit, check)
        b = self.enclosing_opens(unit, write)
        common = 0
        while common < len(a) and common < len(b) and a[common] == b[common]:
            common += 1
        # The braces still open at check, inside the common block.
        return self.statement_end(check, len(a) - common, write) < write


class Write:
    def __init__(self, source, pos, kind, what, unit):
        self.source, self.pos, self.kind, self.what, self.unit = source, pos, kind, what, unit

    @property
    def function(self):
        return self.unit[3] if self.unit and self.unit[3] else '-'


def short(text, width=72):
    text = re.sub(r'\s+', ' ', text).strip()
    return text if len(text) <= width else text[:width - 1] + '…'


class Checker:
    def __init__(self, root, files):
        self.root = root
        self.sources = []
        for path in files:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                self.sources.append(Source(path, f.read()))
        self.by_path = {s.path: s for s in self.sources}
        self.sql_writes = []
        self.file_writes = []
        self.chosen_paths = []
        self.declarations = {}
        for s in self.sources:
            self._find_sql(s)
            self._find_file_calls(s)
        self._index_names()
        self._find_helpers()
        self.memo = {}
        self.variables = {}

    # -- finding writes ------------------------------------------------------------------------

    def _find_sql(self, s):
        for (a, b, value) in s.strings:
            if not (SQL_WRITE.search(value) or SQL_UPSERT.search(value)):
                continue
            start, end = s.statement(a)
            text = s.literal_text(start, end)
            shown = self._adjacent_literals(s, a)
            if self._is_hold(text):
                continue
            unit = s.unit_at(a)
            points = [a]
            assigned = re.match(r'\s*(?:(?:static\s+)?(?:const\s+)?[\w:<>]+\s+)?(\w+)\s*=(?!=)', s.code[start:end])
            if unit and assigned:
                name = assigned.group(1)
                uses = [end + m.start() for m in re.finditer(r'\b%s\b' % re.escape(name), s.code[end:unit[1]])]
                if uses:
                    points = uses
            for p in points:
                self.sql_writes.append(Write(s, p, 'sql', 'SQL “%s”' % short(shown), unit))

    @staticmethod
    def _adjacent_literals(s, a):
        parts = []
        for (start, end, value) in s.strings:
            if start < a:
                continue
            if parts and s.code[previous_end:start].strip():
                break
            parts.append(value)
            previous_end = end
        return ''.join(parts)

    @staticmethod
    def _is_hold(text):
        m = re.match(r'\s*UPDATE\s+\S+\s+SET\s+(.*?)\s+WHERE\b', text, re.S)
        if not m:
            return False
        for assignment in m.group(1).split(','):
            sides = [side.strip() for side in assignment.split('=')]
            if len(sides) != 2 or not sides[0] or sides[0] != sides[1]:
                return False
        return True

    def _declared_as(self, s, name, types):
        key = (s.path, name, types)
        if key not in self.declarations:
            self.declarations[key] = self._find_declaration(s, name, types)
        return self.declarations[key]

    def _find_declaration(self, s, name, types):
        texts = [s.code]
        stem = os.path.splitext(s.path)[0]
        for other in (stem + '.h', stem + '_p.h'):
            if other in self.by_path and other != s.path:
                texts.append(self.by_path[other].code)
        declared = re.compile(r'\b%s\b(?:\s*>)?(?:\s*[*&])?\s*\b%s\b|\b%s\s*=\s*(?:std::make_\w+\s*<\s*|new\s+)%s\b'
                              % (types, re.escape(name), re.escape(name), types))
        return any(declared.search(t) for t in texts)

    def _declared_as_file(self, s, name):
        return self._declared_as(s, name, FILE_TYPES)

    def _file_call(self, s, pos, what):
        unit = s.unit_at(pos)
        if unit:
            self.file_writes.append(Write(s, pos, 'file', what, unit))

    @staticmethod
    def _matches(pattern, code, *words):
        """pattern's matches in code; none, without a search, when code holds none of words."""
        return pattern.finditer(code) if any(w in code for w in words) else ()

    def _find_file_calls(self, s):
        code = s.code
        for m in self._matches(STATIC_FILE_CALL, code, 'QFile'):
            self._file_call(s, m.start(), 'QFile::' + m.group(1))
        for m in FOLDER_CALL.finditer(code):
            self._file_call(s, m.start(1), m.group(1))
        calls = []
        for m in MEMBER_FILE_CALL.finditer(code):
            receiver = RECEIVER.search(code, max(0, m.start() - 80), m.start())
            if receiver and self._declared_as_file(s, receiver.group(1)):
                calls.append((m.start(1), m.end(), m.group(1), 'QDir' if self._declared_as(s, receiver.group(1), 'QDir') else 'QFile'))
        for m in self._matches(TEMPORARY_FILE_CALL, code, 'QFile', 'QDir'):
            # QFile(name).remove(), QDir().rename(a, b): the object made just for the call.
            arguments = s.call_arguments(m.end() - 1)
            after = m.end() + len(arguments) + 1
            call = re.match(r'\s*(?:\.|->)\s*(rename|remove|copy|link|moveToTrash|setPermissions|open)\s*\(', code[after:])
            if call:
                calls.append((after + call.start(1), after + call.end(), call.group(1), m.group(1)))
        for (pos, end, call, type_name) in calls:
            if call == 'open':
                arguments = s.call_arguments(end - 1)
                if type_name == 'QDir' or not WRITE_FLAGS.search(arguments) or not OPEN_MODE_FIRST.search(arguments):
                    continue
                what = 'QFile::open（写）'
            else:
                what = type_name + '::' + call
            self._file_call(s, pos, what)
        for m in self._matches(WRITER_TYPE, code, 'Writer', 'QSaveFile', 'QLockFile', 'ofstream'):
            if re.search(r'\bclass\s*$', code[max(0, m.start() - 10):m.start()]):
                continue
            if re.match(r'\s*(\w*\s*[({]\s*&|::)', code[m.end():m.end() + 80]):
                continue  # written into a device the caller opened, not by a name, or a static call
            self._file_call(s, m.start(), m.group(1))
        for m in self._matches(CHOSEN_PATH, code, 'QFileDialog', 'outputFileName', 'TSaveDialog'):
            unit = s.unit_at(m.start())
            if unit:
                what = re.sub(r'\s+', '', m.group(1) or m.group(2))
                self.chosen_paths.append(Write(s, m.start(), 'chosen', what, unit))
        if any(w.source is s for w in self.chosen_paths):
            for m in self._matches(HELD_SAVE, code, 'File', 'Folder'):
                unit = s.unit_at(m.start())
                if unit and s.path not in HELD_FOLDER_FILES:
                    self.chosen_paths.append(Write(s, m.start(1), 'held', m.group(1), unit))
        for m in self._matches(DATABASE_NAME, code, 'setDatabaseName'):
            unit = s.unit_at(m.start())
            if unit and any(v == 'QSQLITE' for (a, b, v) in s.strings if unit[0] < a < unit[1]):
                self._file_call(s, m.start(), 'QSqlDatabase::setDatabaseName（SQLite）')
        for m in OUTPUT_FILE_NAME.finditer(code):
            self._file_call(s, m.start(), 'QPrinter::setOutputFileName')
        for m in SYSTEM_CALL.finditer(code):
            name = m.group(2)
            unit = s.unit_at(m.start())
            if not m.group(1) and unit and re.search(r'\b%s\s*=' % name, s.code[unit[0]:m.start()]):
                continue  # a function of the caller's own by that name
            if name in ('open', 'openat'):
                if not WRITE_FLAGS.search(s.call_arguments(m.end() - 1)):
                    continue
            self._file_call(s, m.start(2), name)

    # -- the names of functions and where they are used ----------------------------------------

    def _index_names(self):
        self.units_named = {}
        for s in self.sources:
            for u in s.units:
                if u[2]:
                    self.units_named.setdefault(u[2], []).append((s, u))
        self.uses = {}
        for s in self.sources:
            for u in s.units:
                for m in IDENTIFIER.finditer(s.code, u[0], u[1]):
                    if m.group() in self.units_named:
                        self.uses.setdefault(m.group(), []).append((s, m.start(), m.end()))

    def _find_helpers(self):
        """Functions that return the version condition, and functions that raise the
        changed-elsewhere error themselves; each writes nothing itself, and a name shared with
        any other function is neither."""
        writing = {(w.source.path, w.unit[0]) for w in self.sql_writes + self.file_writes if w.unit}
        bodies = {}
        for name, units in self.units_named.items():
            if not any((s.path, u[0]) in writing for s, u in units):
                bodies[name] = [s.code[u[0]:u[1]] for s, u in units]
        self.checkers = {name for name, texts in bodies.items() if all(CHANGED_RAISE.search(b) for b in texts)}
        self.conditions = set(VERSION_CONDITIONS)
        changed = True
        while changed:
            changed = False
            for name, texts in bodies.items():
                if name not in self.conditions and all(self._returns_call(b, self.conditions) for b in texts):
                    self.conditions.add(name)
                    changed = True

    @staticmethod
    def _returns_call(text, names):
        return any(Checker._names_call(m.group(1), names) for m in re.finditer(r'\breturn\b([^;]*)', text))

    @staticmethod
    def _names_call(text, names):
        return any(m.group(1) in names for m in re.finditer(r'\b(\w+)\s*\(', text))

    # -- the rule ------------------------------------------------------------------------------

    def _condition_variables(self, s, unit):
        """The variables the function sets from a version condition (or from another of them)."""
        key = (s.path, unit[0])
        if key not in self.variables:
            self.variables[key] = self._find_condition_variables(s, unit)
        return self.variables[key]

    def _find_condition_variables(self, s, unit):
        body = s.code[unit[0]:unit[1]]
        variables = set()
        for _ in range(3):
            for m in re.finditer(r'\b(\w+)\s*(\+=|=(?!=))', body):
                start, end = s.statement(unit[0] + m.start())
                rest = s.code[unit[0] + m.end():end]
                if self._names_call(rest, self.conditions) or any(re.search(r'\b%s\b' % v, rest) for v in variables):
                    variables.add(m.group(1))
        return variables

    def _names_version(self, s, unit, pos):
        start, end = s.statement(pos)
        text = s.code[start:end]
        if self._names_call(text, self.conditions):
            return True
        return any(re.search(r'\b%s\b' % re.escape(v), text) for v in self._condition_variables(s, unit))

    def _compared_before(self, s, unit, pos):
        body_start = unit[0]
        for m in CHANGED_RAISE.finditer(s.code, body_start, pos):
            if s.ended_between(unit, m.start(), pos):
                return True
        for m in re.finditer(r'\b(\w+)\s*\(', s.code[body_start:pos]):
            if m.group(1) in self.checkers and s.ended_between(unit, body_start + m.start(), pos):
                return True
        return False

    def passes(self, s, unit, pos, kind='sql', seen=()):
        """How the write at pos goes through its check, in words; None when it does not."""
        if unit is None:
            return None
        if kind == 'sql':
            if self._names_version(s, unit, pos):
                return '其语句带着读到的版本'
            if self._compared_before(s, unit, pos):
                return '之前已比较读到的版本'
        elif kind == 'chosen':
            return '其文件持有所选的文件夹' if HOLDS_FOLDER.search(s.code) else None
        elif HOLDS_FOLDER.search(s.code[unit[0]:unit[1]]):
            return '其函数持有所选的文件夹'
        return self._only_called_checked(s, unit, kind, seen)

    def _only_called_checked(self, s, unit, kind, seen):
        name = unit[2]
        key = (s.path, unit[0], kind)
        if not name or key in seen:
            return None
        if key in self.memo:
            return self.memo[key]
        uses = self.uses.get(name, [])
        result = '只在经过检查之处被调用：' + ', '.join(sorted({'%s:%d' % (us.path, us.line(start)) for us, start, _ in uses})) if uses else None
        for (us, start, end) in uses:
            if not re.match(r'\s*\(', us.code[end:end + 20]):
                result = None  # its address is taken: called where this cannot see
            elif not self.passes(us, us.unit_at(start), start, kind, seen + (key,)):
                result = None
            if not result:
                break
        if not seen:
            self.memo[key] = result
        return result

    def check(self, allowed):
        """The writes reported, the allowed entries that cover none, and every write with how it
        goes through (or None)."""
        every = []
        for w in self.sql_writes:
            every.append((w, self.passes(w.source, w.unit, w.pos)))
        for w in self.file_writes:
            every.append((w, '在持有文件夹的实现中' if w.source.path in HELD_FOLDER_FILES else None))
        for w in self.chosen_paths:
            every.append((w, self.passes(w.source, w.unit, w.pos, w.kind)))
        reported = []
        used = set()
        for w, how in every:
            if how:
                continue
            entry = allowed_entry(w, allowed)
            if entry:
                used.add(entry)
                continue
            reported.append(w)
        reported.sort(key=lambda w: (w.source.path, w.pos))
        every.sort(key=lambda e: (e[0].source.path, e[0].pos))
        stale = [e for e in allowed if e not in used]
        return reported, stale, every


def label(w):
    """What the allowed list names a write by after its function: SQL, or the call."""
    return 'SQL' if w.kind == 'sql' else re.sub(r'（.*', '', w.what)


def allowed_entry(w, allowed):
    for entry in ((w.source.path, w.function), (w.source.path, w.function + '/' + label(w))):
        if entry in allowed:
            return entry
    return None


def read_allowed(path):
    """Lines "file function: reason" (every write of the function) or "file function/call:
    reason" (only that call, or SQL); # starts a comment."""
    allowed = {}
    problems = []
    if not os.path.exists(path):
        return allowed, problems
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            m = re.match(r'(\S+)\s+(\S+):\s+(\S.*)$', line)
            if not m:
                problems.append('%s:%d: 这一行不是“文件 函数: 理由”。' % (path, number))
                continue
            allowed[(m.group(1), m.group(2))] = (m.group(3), number)
    return allowed, problems


def source_files(root):
    files = []
    for folder, folders, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == '.':
            folders[:] = [f for f in folders if f not in SKIPPED_FOLDERS and not f.startswith('.') and not f.startswith('build')]
        else:
            folders[:] = [f for f in folders if not f.startswith('.')]
        for name in names:
            if name.endswith(SOURCE_ENDINGS):
                files.append(os.path.normpath(os.path.join(relative, name)))
    return sorted(files)


def describe(w):
    if w.kind == 'sql':
        why = '没有按读到的版本写（条件保存）'
    elif w.kind == 'chosen':
        why = '得到的路径，保存时没有持有它的文件夹（HeldFolder）'
    elif w.kind == 'held':
        why = '写入用户所选的路径，却没有持有它的文件夹（HeldFolder）'
    else:
        why = '没有经过 RegularFile 的持有文件夹调用'
    return '%s:%d: %s 中的 %s %s。' % (w.source.path, w.source.line(w.pos), w.function, w.what, why)


def run(root, allowed_path, explain=False):
    allowed, problems = read_allowed(allowed_path)
    checker = Checker(root, source_files(root))
    reported, stale, every = checker.check(allowed)
    if explain:
        for w, how in every:
            entry = allowed_entry(w, allowed)
            print('%s:%d: %s %s: %s' % (w.source.path, w.source.line(w.pos), w.function, w.what,
                                        how or ('允许清单：' + allowed[entry][0] if entry else '未经检查')))
        return reported, stale, problems
    for w in reported:
        print(describe(w))
    for p in problems:
        print(p)
    for (path, function) in stale:
        print('%s:%d: 允许清单中的 %s %s 已不再有这样的写入，请删去这一行。'
              % (os.path.basename(allowed_path), allowed[(path, function)][1], path, function))
    return reported, stale, problems


def check_marks(sources, reported, place, describe):
    """Compares what a checker reported on its fixtures (place gives a finding's (path, line)) with
    the lines they mark MARK; prints every difference and gives whether there was none."""
    expected = set()
    for s in sources:
        for number, line in enumerate(s.text.split('\n'), 1):
            if line.rstrip().endswith(MARK):
                expected.add((s.path, number))
    got = {place(r) for r in reported}
    ok = True
    for path, line in sorted(expected - got):
        print('自检失败：%s:%d 标着应报，却没有报出。' % (path, line))
        ok = False
    for r in reported:
        if place(r) not in expected:
            print('自检失败：报出了没有标着应报的 %s' % describe(r))
            ok = False
    return ok


def self_test(fixtures):
    allowed, problems = read_allowed(os.path.join(fixtures, ALLOWED_LIST))
    checker = Checker(fixtures, source_files(fixtures))
    reported, stale, _ = checker.check(allowed)
    ok = check_marks(checker.sources, reported, lambda w: (w.source.path, w.source.line(w.pos)), describe)
    expected_stale = {('stale.cpp', 'gone')}
    if set(stale) != expected_stale or problems:
        print('自检失败：过时的允许清单条目应当是 %s，实为 %s；%s' % (sorted(expected_stale), sorted(stale), problems))
        ok = False
    return ok


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    if argv[1:] == ['--self-test']:
        if self_test(os.path.join(root, 'tests', 'write-check')):
            print('写入检查的自检通过。')
            return 0
        return 1
    arguments = argv[1:]
    explain = '--all' in arguments
    arguments = [a for a in arguments if a != '--all']
    if arguments:
        root = arguments[0]
    reported, stale, problems = run(root, os.path.join(here, ALLOWED_LIST), explain)
    if explain:
        return 0
    if reported or stale or problems:
        print('共 %d 处写入既不经过条件保存也不经过持有文件夹，且不在 scripts/%s 中。' % (len(reported), ALLOWED_LIST))
        return 1
    print('每一处写入都经过条件保存或持有文件夹，或在允许清单中写明了理由。')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
