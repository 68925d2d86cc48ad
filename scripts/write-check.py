#!/usr/bin/env python3
"""Finds every write of the program that another program's store could be lost under, or that a
link put into a shared folder could send elsewhere, and that does not go through its one check.

What is a write (read from the program's sources, comments left out; tests/, bench/, fuzz/ and
scripts/ are not the program):
  * SQL: a statement whose text (its literals as the program joins them, in any case, a verb split
    over literals included) holds UPDATE ... SET, DELETE FROM, INSERT OR REPLACE, REPLACE INTO or
    DO UPDATE (a whole row stored over another), DROP TABLE/VIEW/INDEX/TRIGGER/COLUMN, ALTER TABLE
    other than ADD, or TRUNCATE, anywhere (WITH ... DELETE too); a verb alone in a literal joined to
    more text (cond ? "DELETE" : ...); a blob opened for writing (sqlite3_blob_open). An UPDATE
    whose every SET is "x = x" is a hold (it takes the row's lock and changes nothing) and no
    write. When the statement gives it to a variable (const QString sql = "UPDATE ..."), the write
    is where the variable is used afterwards in the same function.
  * The file system: QFile::rename/remove/copy/link/setPermissions/resize and the same (and
    setFileTime) called on a QFile or QDir, QDir::current() (root, home, temp) renaming or
    removing, mkdir, mkpath, rmdir, rmpath, removeRecursively, a QFile opened for writing or with a
    mode that is no plain read (a variable), QSaveFile, QLockFile, QSettings, and QPdfWriter,
    QImageWriter, QTextDocumentWriter or std::ofstream made with a name (not on a device the caller
    opened), a picture or page saved by name (QImage, QPixmap, QWebEnginePage ... save),
    QPrinter::setOutputFileName, std::filesystem's writing calls (by any alias), and the system's
    (bare, :: or std::) rename, remove, renameat, unlink, mkdir, rmdir, link, symlink, truncate,
    mkstemp, utime, fopen, open with flags that are no plain read, sqlite3_open and a QSQLITE
    database given its file (setDatabaseName).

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
QFileDialog set to AcceptSave, a TSaveDialog, a printer's outputFileName) may lead through another
account's link: its folder is held (HeldFolder) for the save. Each is judged by its own function:
asking for one passes when the function holds a folder, or hands the name to a function that holds
one, or (c) when every call of the function does. In a file that asks for one, each save by name
(RegularFile's writing functions, and the program's wrappers of them: a function that hands its own
parameter to one, such as Workbook::saveToFile or TStrings::SaveToFile) passes when its function
holds a folder, or (c) when every call of that function does; what another function of the file
holds counts for nothing.

A file dialog that is no save dialog lets its user delete and rename files unless it is read-only:
QFileDialog::getOpenFileName (and its kin) fails, and a QFileDialog made as an object passes only
when its function makes it read-only (makeReadOnlyChooser) or only a save dialog (AcceptSave
without AcceptOpen).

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

# Anywhere in a statement's text (WITH ... DELETE too), in any case.
SQL_WRITE = re.compile(r'\b(?:UPDATE\s+\S+\s+SET|DELETE\s+FROM|INSERT\s+OR\s+REPLACE|REPLACE\s+INTO|DO\s+UPDATE'
                       r'|DROP\s+(?:TABLE|VIEW|INDEX|TRIGGER|COLUMN|SCHEMA|DATABASE)|ALTER\s+TABLE\s+\S+\s+(?!ADD\b)\w+'
                       r'|TRUNCATE\s+TABLE)\b|^\s*TRUNCATE\b', re.I)
SQL_VERB = re.compile(r'^\s*(?:UPDATE|DELETE(?:\s+FROM)?|INSERT\s+OR\s+REPLACE|REPLACE(?:\s+INTO)?|DROP|TRUNCATE|ALTER)\s*$')
LITERAL_MAKERS = re.compile(r'\b(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QByteArray|QByteArrayLiteral|u8|u|L)\b')
# A folder held for a save: by itself, or for the file the user chose (which holds its folder).
HOLDS_FOLDER = re.compile(r'\b(HeldFolder|ChosenFileFolder|ChosenFolder|saveChosenFile)\b')
VERSION_CONDITIONS = {'sqlCondition', 'sqlRowCondition'}
CHANGED_RAISE = re.compile(r'\bthrow\b[^;]*?\b(EDesignChanged|EMailChanged|changedByOthers)\b')
IDENTIFIER = re.compile(r'[A-Za-z_]\w*')
CONTAINER_HEAD = re.compile(r'(\b(namespace|class|struct|union|enum)\b[^()]*|\bextern\s*"\s*")$')

FILE_TYPES = r'(?:QFile|QDir|QSaveFile|QTemporaryFile|QFileDevice)'
STATIC_FILE_CALL = re.compile(r'\bQFile\s*::\s*(rename|remove|copy|link|moveToTrash|setPermissions|resize)\s*\(')
FOLDER_CALL = re.compile(r'(?:\.|->)\s*(mkdir|mkpath|rmdir|rmpath|removeRecursively)\s*\(')
MEMBER_FILE_CALL = re.compile(r'(?:\.|->)\s*(rename|remove|copy|link|moveToTrash|setPermissions|resize|setFileTime|open)\s*\(')
# A folder of the process's own, changed by name: QDir::current().rename(a, b).
PROCESS_FOLDER_CALL = re.compile(r'\bQDir\s*::\s*(?:current|root|home|temp)\s*\(\s*\)\s*(?:\.|->)\s*(rename|remove|setPermissions)\s*\(')
RECEIVER = re.compile(r'(?<![\w.>])(\w+)\s*$')
TEMPORARY_FILE_CALL = re.compile(r'\b(QFile|QDir)\s*\(')
WRITER_TYPE = re.compile(r'\b(QSaveFile|QPdfWriter|QImageWriter|QTextDocumentWriter|QLockFile|std::ofstream|std::fstream)\b')
# Settings kept in a file (its own, or the one named) and written back when it goes.
SETTINGS = re.compile(r'\bQSettings\b(?=\s*(?:>\s*)?[({]|\s+\w+\s*[({;])|\bnew\s+QSettings\b')
# A picture or page saved by name (not into a device): the receiver's type, or the call it comes from.
PICTURE_TYPES = r'(?:QImage|QPixmap|QPicture|QWebEnginePage)'
PICTURE_SAVE = re.compile(r'(?:\.|->)\s*save\s*\(')
PICTURE_CALL = re.compile(r'\b(?:grab|grabWindow|toImage|toPixmap|pixmap|page|QImage|QPixmap|QPicture)\s*$')
DEVICE_TYPES = r'(?:QBuffer|QIODevice|QFile|QSaveFile|QTemporaryFile|QFileDevice|QProcess|QTcpSocket|QLocalSocket)'
# std::filesystem's writing calls, by any name a namespace alias gives it.
FILESYSTEM_WRITES = (r'(remove|remove_all|rename|create_directory|create_directories|copy|copy_file|copy_symlink|create_symlink|'
                     r'create_directory_symlink|create_hard_link|resize_file|permissions|last_write_time)\s*\(')
CHOSEN_PATH = re.compile(r'\b(QFileDialog\s*::\s*getSaveFileName|QFileDialog\s*::\s*getExistingDirectory|outputFileName)\s*\('
                         r'|\b(TSaveDialog)\s+\w+|\bnew\s+(TSaveDialog)\b|\bmake_(?:unique|shared)\s*<\s*(TSaveDialog)\s*>'
                         r'|\b(AcceptSave)\b')
HELD_SAVES = {'saveWholeFile', 'saveWholeFileOver', 'writeNewFile', 'saveCopyOfFile', 'openPlainFileForWriting', 'makeFolder',
              'setFilePermissions', 'renameFile', 'removeFile', 'removeFolder'}
CALL = re.compile(r'(?:\b(\w+)\s*::\s*)?\b(\w+)\s*\(')
BLOB_OPEN = re.compile(r'\bsqlite3_blob_open\s*\(')
# A file dialog lets whoever uses it delete, rename and make files in its menu unless it is
# read-only: one that only picks a file to read is made so (makeReadOnlyChooser), a save dialog
# keeps its menu.
READ_DIALOG_CALL = re.compile(r'\bQFileDialog\s*::\s*(getOpenFileNames?|getOpenFileUrls?|getOpenFileContent)\s*\(')
DIALOG_OBJECT = re.compile(r'\b(QFileDialog|CheckedFileDialog)\s+\w+\s*[({]|\bnew\s+(QFileDialog)\b'
                           r'|<\s*(QFileDialog|CheckedFileDialog)\s*>')
DATABASE_NAME = re.compile(r'(?:\.|->)\s*setDatabaseName\s*\(')
OUTPUT_FILE_NAME = re.compile(r'(?:\.|->)\s*setOutputFileName\s*\(')
SYSTEM_CALL = re.compile(r'(?<![\w.>:])(::\s*|std\s*::\s*)?(rename|renameat|renameat2|unlink|unlinkat|mkdir|mkdirat|rmdir|symlink|'
                         r'symlinkat|link|linkat|fopen|freopen|creat|mkfifo|chmod|chown|lchown|open|openat|truncate|remove|'
                         r'mkstemp|mkstemps|mkostemp|mkostemps|mkdtemp|utime|utimes|utimensat|lutimes|'
                         r'sqlite3_open|sqlite3_open_v2|sqlite3_open16)\s*\(')
# Names a program's own function may well have: the system's only when written ::name or
# std::name, or when the file has no function of that name.
SHARED_SYSTEM_NAMES = {'remove', 'link', 'truncate'}
# An open mode or flags that only read: anything else (a variable among them too) may write.
READ_ONLY_MODE = re.compile(r'^(?:\s*(?:(?:QIODevice|QIODeviceBase|QFile|QFileDevice)\s*::\s*(?:OpenModeFlag\s*::\s*)?'
                            r'(?:ReadOnly|Text|Unbuffered|ExistingOnly)|O_RDONLY|O_CLOEXEC|O_NOFOLLOW|O_DIRECTORY|O_PATH|'
                            r'O_NONBLOCK|O_NOCTTY|O_NOATIME|O_LARGEFILE|0)\s*[|)]?)*\s*$')
OPEN_MODE_FIRST = re.compile(r'^\s*(QIODevice|QIODeviceBase|QFile|QFileDevice)\s*::')


def split_arguments(text):
    """A call's arguments, split at its own commas, each stripped."""
    parts, depth, start = [], 0, 0
    for k, ch in enumerate(text):
        if ch in '([{':
            depth += 1
        elif ch in ')]}':
            depth -= 1
        elif ch == ',' and depth == 0:
            parts.append(text[start:k].strip())
            start = k + 1
    last = text[start:].strip()
    return parts + [last] if parts or last else parts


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
        self.parameters = {}  # a unit's start -> the names of its parameters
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
                            self.parameters[p] = self._parameters(head)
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

    @staticmethod
    def _parameters(head):
        """The names of a function's parameters, from the text before its body."""
        depth = 0
        start = None
        for k, ch in enumerate(head):
            if ch == '(':
                if depth == 0 and start is None:
                    start = k + 1
                depth += 1
            elif ch == ')':
                depth -= 1
                if depth == 0 and start is not None:
                    names = []
                    for part in split_arguments(head[start:k]):
                        m = re.search(r'(\w+)\s*(?:\[[^\]]*\]\s*)?$', part.split('=')[0])
                        if m:
                            names.append(m.group(1))
                    return names
        return []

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
        self.readers = []
        self.declarations = {}
        self._wrapper_units = set()
        self.function_names = {u[2] for s in self.sources for u in s.units}
        for s in self.sources:
            self._find_sql(s)
            self._find_file_calls(s)
        self._index_names()
        self._find_saves()
        self._find_helpers()
        self.memo = {}
        self.variables = {}

    # -- finding writes ------------------------------------------------------------------------

    def _find_sql(self, s):
        statements = {}
        for (a, b, value) in s.strings:
            statements.setdefault(s.statement(a), []).append((a, b, value))
        for (start, end), literals in sorted(statements.items()):
            text, starts = self._statement_sql(s, literals)
            m = SQL_WRITE.search(text)
            if m:
                at = bisect.bisect_right(starts, m.start()) - 1
                if self._is_hold(text[m.start():]):
                    continue
                shown = text[m.start():]
            else:
                # A verb alone, the rest of the statement made elsewhere (cond ? "DELETE" : ...).
                verbs = [k for k, (a, b, value) in enumerate(literals)
                         if SQL_VERB.match(value) and s.unit_at(a) and self._joined(s, a, b)]
                if not verbs:
                    continue
                at = verbs[0]
                shown = literals[at][2]
            a = literals[at][0]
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
    def _joined(s, a, b):
        """Whether the literal from a to b is joined to more text (+, a ?: choice, given to a
        variable), rather than compared or listed."""
        before = LITERAL_MAKERS.sub('', s.code[max(0, a - 60):a]).rstrip(' \t\n(')
        after = s.code[b:b + 60].lstrip(' \t\n)')
        return bool(re.search(r'(?:[+?:]|(?<![=!<>])=)$', before) or re.match(r'[+:]', after))

    @staticmethod
    def _statement_sql(s, literals):
        """The text a statement's literals make, as the program puts it together: literals that
        only literal makers and + stand between are one text (a verb split across them is one
        word); anything else between them stands as one placeholder word. With the position in
        the text where each literal begins."""
        text = ''
        starts = []
        previous_end = None
        for (a, b, value) in literals:
            if previous_end is not None:
                between = LITERAL_MAKERS.sub('', s.code[previous_end:a])
                if between.strip(' \t\n()+'):
                    text += ' \u2026 '
            starts.append(len(text))
            text += value
            previous_end = b
        return text, starts

    @staticmethod
    def _is_hold(text):
        m = re.match(r'\s*UPDATE\s+\S+\s+SET\s+(.*?)\s+WHERE\b', text, re.S | re.I)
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
        for m in self._matches(PROCESS_FOLDER_CALL, code, 'QDir'):
            calls.append((m.start(1), m.end(), m.group(1), 'QDir'))
        for (pos, end, call, type_name) in calls:
            if call == 'open':
                arguments = split_arguments(s.call_arguments(end - 1))
                # open(fd, mode) and open(FILE *, mode) take a file opened already, not a name.
                if type_name == 'QDir' or not arguments or (len(arguments) > 1 and not OPEN_MODE_FIRST.search(arguments[0])) \
                        or READ_ONLY_MODE.match(arguments[0]):
                    continue
                what = 'QFile::open（写）'
            else:
                what = type_name + '::' + call
            self._file_call(s, pos, what)
        for m in self._matches(WRITER_TYPE, code, 'Writer', 'QSaveFile', 'QLockFile', 'fstream'):
            if re.search(r'\bclass\s*$', code[max(0, m.start() - 10):m.start()]):
                continue
            if re.match(r'\s*(\w*\s*[({]\s*&|::)', code[m.end():m.end() + 80]):
                continue  # written into a device the caller opened, not by a name, or a static call
            self._file_call(s, m.start(), m.group(1))
        for m in self._matches(SETTINGS, code, 'QSettings'):
            self._file_call(s, m.start(), 'QSettings')
        for m in self._matches(PICTURE_SAVE, code, 'save'):
            if self._saves_picture_by_name(s, m):
                self._file_call(s, m.start(), 'save（图像或网页存到文件名）')
        aliases = ['std\\s*::\\s*filesystem'] + [re.escape(a) for a in re.findall(r'\bnamespace\s+(\w+)\s*=\s*std\s*::\s*filesystem\b', code)]
        for m in self._matches(re.compile(r'\b(?:%s)\s*::\s*%s' % ('|'.join(aliases), FILESYSTEM_WRITES)), code, 'filesystem'):
            self._file_call(s, m.start(), 'std::filesystem::' + m.group(1))
        for m in self._matches(CHOSEN_PATH, code, 'QFileDialog', 'outputFileName', 'TSaveDialog', 'AcceptSave'):
            unit = s.unit_at(m.start())
            if unit:
                what = re.sub(r'\s+', '', next(g for g in m.groups() if g))
                self.chosen_paths.append(Write(s, m.start(), 'chosen', what, unit))
        for m in self._matches(READ_DIALOG_CALL, code, 'QFileDialog'):
            self._reader_dialog(s, m.start(), 'QFileDialog::' + m.group(1))
        for m in self._matches(DIALOG_OBJECT, code, 'FileDialog'):
            self._reader_dialog(s, m.start(), next(g for g in m.groups() if g))
        for m in self._matches(DATABASE_NAME, code, 'setDatabaseName'):
            unit = s.unit_at(m.start())
            if unit and any(v == 'QSQLITE' for (a, b, v) in s.strings if unit[0] < a < unit[1]):
                self._file_call(s, m.start(), 'QSqlDatabase::setDatabaseName（SQLite）')
        for m in OUTPUT_FILE_NAME.finditer(code):
            self._file_call(s, m.start(), 'QPrinter::setOutputFileName')
        for m in self._matches(BLOB_OPEN, code, 'sqlite3_blob_open'):
            arguments = split_arguments(s.call_arguments(m.end() - 1))
            unit = s.unit_at(m.start())
            if unit and (len(arguments) < 6 or arguments[5].strip() != '0'):
                self.sql_writes.append(Write(s, m.start(), 'sql', 'sqlite3_blob_open（写）', unit))
        for m in SYSTEM_CALL.finditer(code):
            name = m.group(2)
            unit = s.unit_at(m.start())
            if not m.group(1) and unit and re.search(r'\b%s\s*=' % name, s.code[unit[0]:m.start()]):
                continue  # a function of the caller's own by that name
            arguments = split_arguments(s.call_arguments(m.end() - 1))
            if name in SHARED_SYSTEM_NAMES:
                if not m.group(1) and (name in self.function_names or self._declared_in_header(s, name)):
                    continue
                if name == 'remove' and len(arguments) != 1:
                    continue  # std::remove(first, last, value) moves elements
            if name in ('open', 'openat'):
                # open(mode) alone is a device's own open, judged by its mode as a file's is.
                at = 0 if len(arguments) == 1 else 1 if name == 'open' else 2
                if READ_ONLY_MODE.match(arguments[at] if len(arguments) > at else ''):
                    continue
            self._file_call(s, m.start(2), ('std::' if m.group(1) and 'std' in m.group(1) else '') + name)

    def _reader_dialog(self, s, pos, what):
        unit = s.unit_at(pos)
        if unit:
            self.readers.append(Write(s, pos, 'reader', what, unit))

    def _declared_in_header(self, s, name):
        stem = os.path.splitext(s.path)[0]
        return any(re.search(r'\b%s\s*\(' % name, self.by_path[h].code) for h in (stem + '.h', stem + '_p.h')
                   if h in self.by_path and h != s.path)

    def _saves_picture_by_name(self, s, m):
        """Whether a save() call writes a picture or page into a file by name: its receiver is
        one (by declaration, or the call it comes from), and its first argument no device."""
        code = s.code
        arguments = split_arguments(s.call_arguments(m.end() - 1))
        if not arguments or arguments[0].startswith('&') or arguments[0] in ('nullptr', 'this'):
            return False
        first = re.match(r'(\w+)\s*$', arguments[0])
        if first and self._declared_as(s, first.group(1), DEVICE_TYPES):
            return False
        before = code[max(0, m.start() - 200):m.start()].rstrip()
        if before.endswith(')'):
            depth = 0
            for k in range(len(before) - 1, -1, -1):
                depth += {')': 1, '(': -1}.get(before[k], 0)
                if depth == 0:
                    return bool(PICTURE_CALL.search(before[:k]))
            return False
        receiver = RECEIVER.search(before)
        return bool(receiver and self._declared_as(s, receiver.group(1), PICTURE_TYPES))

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

    def _find_saves(self):
        """In each file that asks for a save name: the calls that write a file by name, the held
        folder's own and those of the program's wrappers. A wrapper is a function outside the held
        folder's implementation that hands one of its parameters to one of them as it stands and
        holds no folder itself; one whose name other functions share is known only by Class::name,
        or a receiver declared as its class."""
        self.wrappers = {}  # name -> the classes of its wrappers ('' for a free function)
        saving = set(HELD_SAVES)
        changed = True
        while changed:
            changed = False
            for name, units in self.units_named.items():
                for us, u in units:
                    if us.path in HELD_FOLDER_FILES or (us.path, u[0]) in self._wrapper_units:
                        continue
                    body = us.code[u[0]:u[1]]
                    if HOLDS_FOLDER.search(body):
                        continue
                    parameters = set(us.parameters.get(u[0], ()))
                    if any(c.group(2) in saving and self._is_save(us, c)
                           and parameters.intersection(split_arguments(us.call_arguments(u[0] + c.end() - 1)))
                           for c in CALL.finditer(body)):
                        self._wrapper_units.add((us.path, u[0]))
                        qualifier = u[3].split('::')[-2] if u[3] and '::' in u[3] else ''
                        self.wrappers.setdefault(name, set()).add(qualifier)
                        saving.add(name)
                        changed = True
        for s in self.sources:
            if s.path in HELD_FOLDER_FILES or not any(w.source is s for w in self.chosen_paths):
                continue
            for m in self._matches(CALL, s.code, 'File', 'Folder', 'save', 'Save', 'write', 'Write'):
                unit = s.unit_at(m.start())
                if unit and self._is_save(s, m):
                    self.chosen_paths.append(Write(s, m.start(2), 'held', m.group(2), unit))

    def _is_save(self, s, m):
        """Whether the call m (CALL) writes a file by name: a function of the held folder, or a
        wrapper known by its name alone or by its class."""
        qualifier, name = m.group(1), m.group(2)
        if name in HELD_SAVES:
            return True
        classes = self.wrappers.get(name)
        if not classes:
            return False
        if qualifier:
            return qualifier in classes
        shared = any(u[3] and (u[3].split('::')[-2] if '::' in u[3] else '') not in classes
                     for _, u in self.units_named.get(name, []))
        if not shared:
            return True
        receiver = RECEIVER.search(s.code, max(0, m.start() - 80), m.start())
        before = s.code[max(0, m.start() - 3):m.start()]
        return bool(receiver and ('.' in before or '->' in before)
                    and any(c and self._declared_as(s, receiver.group(1), re.escape(c)) for c in classes))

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
        elif HOLDS_FOLDER.search(s.code[unit[0]:unit[1]]):
            return '其函数持有所选的文件夹'
        elif kind == 'chosen':
            holder = self._holder_called(s, unit)
            if holder:
                return '把名字交给持有所选文件夹的 %s' % holder
        return self._only_called_checked(s, unit, kind, seen)

    def _holder_called(self, s, unit):
        """A function the unit calls that holds the chosen folder itself (every function of that
        name does), or None."""
        for m in CALL.finditer(s.code, unit[0], unit[1]):
            name = m.group(2)
            if name == unit[2] or name not in self.units_named:
                continue
            # The file's own function of that name when it has one, else those of the headers it
            # includes, else every function so named.
            included = {stem + '.cpp' for stem in re.findall(r'^\s*#\s*include\s+"([^"]+)\.h"', s.text, re.M)}
            units = [(us, u) for us, u in self.units_named[name] if us is s] \
                or [(us, u) for us, u in self.units_named[name] if us.path in included] or self.units_named[name]
            if all(HOLDS_FOLDER.search(us.code[u[0]:u[1]]) for us, u in units):
                return name
        return None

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
        for w in self.readers:
            body = w.source.code[w.unit[0]:w.unit[1]]
            # A save dialog that may also open (save ? AcceptSave : AcceptOpen) is made read-only too.
            made_safe = not w.what.startswith('QFileDialog::') and (
                'makeReadOnlyChooser' in body or ('AcceptSave' in body and 'AcceptOpen' not in body))
            every.append((w, '其函数让它只读或用于保存' if made_safe else None))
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
    elif w.kind == 'reader':
        why = '选择要读的文件，对话框却不是只读的：它的菜单能删除、重命名文件，能新建文件夹（qiv::ui::makeReadOnlyChooser）'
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
