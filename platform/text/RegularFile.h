#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QIODevice;

namespace qiv::text {

// The largest file read whole where the caller names no limit of its own.
constexpr qint64 kChosenFileLimit = 256 * 1024 * 1024;
// The largest INI file read: settings files are small, a larger one is none.
constexpr qint64 kIniFileLimit = 16 * 1024 * 1024;

// A folder whose files every function of this file opens, reads and saves only beneath a
// descriptor of it, held while this object lives, with no link in any component below it: the
// folder the accounts of an installation share (a member may put a link to a colleague's home in
// place of a folder inside it), or a folder the user chose for one operation (ChosenFolder,
// ChosenFileFolder). The folder itself is reached beneath a folder already held when it lies in
// one, else by its name up to its parent, and its own name is never followed as a link (a chosen
// folder's is, as the chosen way allows: see below); a name ending in "/" (the data folder as the
// settings give it) is the folder that path reaches. A name beneath two held folders goes through
// the nearer one. A name beneath no held folder is read by its name as given, but written, made,
// moved, removed or given a mode only through links the administrator or the account the program
// runs as made, as a chosen folder is reached, whoever named it (a dialog, a script, the program).
class HeldFolder
{
public:
    explicit HeldFolder(const QString &folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    bool isHeld() const { return m_id != 0; }
    // Why the folder could not be held, in the words shown to the user.
    QString errorString() const { return m_error; }

protected:
    // A folder the user chose, or the folder of a file the user named (ofNamedFile): holds nothing
    // when refusal says why not. The folder is reached by its name only through the links the
    // administrator or the account the program runs as made, its own name included: a link
    // another account made on the way or in its place (a member's link in a folder the accounts
    // share, pointing into a colleague's home) is refused. Each link is judged once, by the
    // descriptor it is opened as: its owner and its target are that one link's, whatever is
    // renamed into its place meanwhile. For a named file, a refusal of the folder itself says that it is the file's folder
    // (the words go after the file's name).
    HeldFolder(const QString &folder, const QString &refusal, bool ofNamedFile);

private:
    void hold(const QString &folder, bool ofNamedFile, bool chosen);

    quint64 m_id = 0;
    QString m_error;
};

// The folder of a file the user named for a save (in a save dialog, a print to a file), held for
// the save, so that a link a member put in place of that folder (a shared folder's subfolder
// pointing into a colleague's home) leads the save nowhere, while the user's own link there leads
// where he made it point. A name that is no full path (a
// dialog that lost its folder) is refused: it would count from wherever the program stands.
class ChosenFileFolder : public HeldFolder
{
public:
    explicit ChosenFileFolder(const QString &fileName);
};

// A folder the user chose for a save (保存全部附件到文件夹), held for the save as HeldFolder holds
// it, and reached only through links of the administrator's or of the user's own, as the folder of
// a chosen file is.
class ChosenFolder : public HeldFolder
{
public:
    explicit ChosenFolder(const QString &folder);
};

// Makes folder (counted from the working folder when it is no full path) the program's working
// folder (a script's SetCurrentDir), held as a folder the user chose is held: reached through no
// link beneath a held folder, elsewhere only through links of the administrator's or the user's
// own, the folder's own name included, and entered by its descriptor, never by its name again.
// Names counted from the working folder are then reached beneath it, until another is set. False,
// with reason (when given) in the user's words, when it cannot be held; the working folder then
// stays as it was.
bool setWorkingFolder(const QString &folder, QString *reason = nullptr);

// One version of a file: which file it is (device and inode: a save that replaces a file makes
// another) and how it was last written (the time to the nanosecond and the size: a write in
// place). A stamp with no file (none) says that nothing stood at the name. What an editor read
// of a file is its stamp, kept as bytes (empty: none) beside the designs it reads from a database.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    qint64 size = 0;

    bool isNone() const { return device == 0 && inode == 0; }
    QByteArray bytes() const;
    // The stamp of bytes (none for bytes that are no stamp's).
    static FileStamp fromBytes(const QByteArray &bytes);
    bool operator==(const FileStamp &) const = default;
};

// A file a name from outside the program points at (one the user chose, a picture named in a
// report layout, ...), opened for reading only when it is a plain file. A FIFO, a device, a socket
// or a folder is never read, nor even opened to wait: opening a FIFO waits for its writer, reading
// a device may never end. What it is, is asked of the file opened, not of the name, which could
// name another file by then. Beneath a held folder no link is followed, the last name's included,
// whatever links says.
class RegularFile
{
public:
    enum class Links { Follow, Refuse };
    enum class Failure { None, Open, Link, FolderLink, NotRegular, TooLarge, Read };

    explicit RegularFile(const QString &fileName, Links links = Links::Follow);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    Failure failure() const { return m_failure; }
    // Why the file was not opened or read, in the words shown to the user.
    QString errorString() const;

    uint ownerId() const { return m_owner; }
    // The permission bits (07777).
    uint permissions() const { return m_mode; }
    qint64 size() const { return m_size; }
    // The version of the file opened, as it was when it was opened.
    FileStamp stamp() const { return m_stamp; }

    // The whole file, at most maxSize bytes of it; nothing when it is longer or cannot be read.
    std::optional<QByteArray> readAll(qint64 maxSize);
    // The whole file written into out, read in pieces, at most maxSize bytes of it; false, with why in
    // the user's words, when it is longer or cannot be read, or out takes no more.
    bool copyTo(QIODevice &out, qint64 maxSize, QString &why);
    // Hands the open descriptor over to the caller, who closes it; -1 when the file is not open.
    int release();

private:
    void fail(Failure failure, int error = 0);
    // Reads the file from its start in pieces, each handed to take, which answers false to stop.
    bool readPieces(qint64 maxSize, const std::function<bool(const char *, qint64)> &take);

    int m_fd = -1;
    Failure m_failure = Failure::None;
    int m_error = 0;
    qint64 m_limit = 0;
    uint m_owner = 0;
    uint m_mode = 0;
    qint64 m_size = 0;
    FileStamp m_stamp;
};

// The bytes of the plain file fileName, at most maxSize of them; nothing when the name is empty,
// names something else, is longer or cannot be read, and then reason (when given) says why. A name
// starting with ":/" is one of the program's own resources.
std::optional<QByteArray> readRegularFile(const QString &fileName, qint64 maxSize = kChosenFileLimit,
                                          QString *reason = nullptr);

// The text of the plain file fileName as qiv::text::fileText reads it (UTF-8, with or without its
// byte order mark, or else GB18030); nothing, and reason, as for readRegularFile.
std::optional<QString> readTextFile(const QString &fileName, QString *reason = nullptr, qint64 maxSize = kChosenFileLimit);

// True when nothing at all stands at fileName, asked the way RegularFile reaches it and never
// through a link: a link there (even one to nowhere), a FIFO or a folder is something, and so is
// a name beneath a held folder whose way passes a link (the read that follows refuses it in
// words), while a missing folder on the way means nothing is there.
bool nothingAt(const QString &fileName);

// True when a plain file with no other name stands at fileName, asked as nothingAt asks: the only
// thing a save with replace writes over, so the only one worth asking the user about.
bool plainFileOfOneName(const QString &fileName);

// What stands at a name, asked once of what the name opens as. Beneath a held folder it is reached
// through no link and a link there is told as the link, never what it points at; elsewhere the
// name is followed as given. Unreachable: a link on the way beneath a held folder, a file where a
// folder should be, a folder that may not be entered.
struct FileLook
{
    enum class Kind { None, File, Folder, Link, Other, Unreachable };
    Kind kind = Kind::None;
    qint64 size = 0;
    // The last change, in milliseconds since 1970 (UTC).
    qint64 modified = 0;
    // This account may write it (never said of a link).
    bool writable = false;
};
FileLook lookAt(const QString &fileName);

// One name in a folder and what stands there.
struct FolderEntry
{
    QString name;
    FileLook look;
};

// The names in the folder folderName ("." and ".." among them), each looked at beneath the
// folder's descriptor as lookAt looks; the folder is reached as lookAt reaches a name, its own
// name never followed as a link beneath a held folder. Nothing, with reason (when given) in the
// user's words, when it cannot be read.
std::optional<QList<FolderEntry>> listFolder(const QString &folderName, QString *reason = nullptr);

// What became of a file written by writeNewFile or saveWholeFile; Changed only for saveWholeFileOver.
enum class NewFile { Written, Exists, Failed, Changed };

// Writes bytes to fileName as a new file: a name that is there already, a link included, is
// never followed nor written (Exists). With replace, a plain file of that name with no other link
// is written over instead; a link, a FIFO, a device or a folder there is refused. On Failed,
// reason (when given) says why in the user's words.
NewFile writeNewFile(const QString &fileName, const QByteArray &bytes, bool replace, QString *reason = nullptr);

// Writes bytes as the whole of fileName, or nothing: into a new file beside it, which then takes
// the name, so a failed write leaves what was there whole. Nothing is written through the name:
// without replace a name that is there is left alone (Exists); with replace only a plain file with
// no other name is replaced (the new one keeps its group where it may, and its owner's and group's
// reading and writing; other bits only as far as the umask grants them to a new file: a file
// somebody made writable by all does not make the saved one so), while a link (even one to nowhere), a FIFO, a device, a folder or a file with a second name is
// refused (Failed) and left as it is.
// A file made where none was is readable as the umask allows, or (Owner) by its owner alone.
enum class NewFileAccess { Umask, Owner };
NewFile saveWholeFile(const QString &fileName, const QByteArray &bytes, bool replace, QString *reason = nullptr,
                      NewFileAccess access = NewFileAccess::Umask);

// What writes a file's content piece by piece into file (the new file beside the name, open for
// writing and seekable), so a large file is never held whole in memory. It answers false, with why
// (when it knows) in the user's words, when it could not write it all; a failed write into file is
// noticed without it. What it throws goes on to the caller, and nothing is left behind.
using FileWriter = std::function<bool(QIODevice &file, QString &why)>;
// saveWholeFile with the content written by write, under the same rules: the name takes the new
// file only when all of it was written.
NewFile saveWholeFile(const QString &fileName, const FileWriter &write, bool replace, QString *reason = nullptr,
                      NewFileAccess access = NewFileAccess::Umask);
// saveWholeFile (replacing) over the version of fileName its editor read: just before the new file
// takes the name, what stands there must still be expected (none: nothing may stand there). When
// another program saved or removed the file since, nothing is written: Changed, with stamp what
// stands there now (none when removed). On Written, stamp is the saved file's. Without expected
// the save is saveWholeFile's, with the saved file's stamp.
NewFile saveWholeFileOver(const QString &fileName, const QByteArray &bytes, const FileStamp *expected, FileStamp &stamp,
                          QString *reason = nullptr);

// saveWholeFile (replacing) of a file the user named for a save, with its folder held for the
// save (ChosenFileFolder).
NewFile saveChosenFile(const QString &fileName, const QByteArray &bytes, QString *reason = nullptr);

// saveWholeFile with a copy of the plain file source, at most maxSize bytes of it, read in pieces.
NewFile saveCopyOfFile(const QString &source, const QString &fileName, qint64 maxSize, bool replace, QString *reason = nullptr);

// A plain file with one name opened for writing in place (a stream written piece by piece), made
// when it is missing and create is set: never through a link, never waiting on a FIFO. The open
// descriptor, or -1 with reason (when given) in the user's words.
int openPlainFileForWriting(const QString &fileName, bool create, QString *reason = nullptr);

// Makes the folder folderName (its parent must be there) as the umask allows; a folder already
// there is taken as it is (Take) or refused (Refuse: a script's CreateDir), while a link there
// (even to a folder) or anything else is refused. False, with reason (when given) in the user's
// words, when there is no such folder afterwards, or with Refuse when this call did not make it.
enum class ExistingFolder { Take, Refuse };
bool makeFolder(const QString &folderName, QString *reason = nullptr, ExistingFolder existing = ExistingFolder::Take);

// Gives the file or folder from the name to, in one step and never by a copy: what stands at from
// moves as itself (a link as the link), and a name that is there at to (a link included, even one
// to nowhere) is never replaced nor followed. Both names are reached as any name written is
// (beneath a held folder, with no link in any folder of the way). False, with reason (when given) in the
// user's words, when nothing moved.
bool renameFile(const QString &from, const QString &to, QString *reason = nullptr);

// Removes the name fileName, which must be no folder: a link goes as the link, never what it
// points at. False, with reason (when given) in the user's words, when nothing was removed.
bool removeFile(const QString &fileName, QString *reason = nullptr);

// Removes the empty folder folderName; a link there (even to a folder) is no folder and stays.
// False, with reason (when given) in the user's words, when nothing was removed.
bool removeFolder(const QString &folderName, QString *reason = nullptr);

// Sets the permission bits (07777) of fileName, never of what a link points at (refused with the
// words of a link); false, with reason (when given) in the user's words, when it could not.
bool setFilePermissions(const QString &fileName, uint mode, QString *reason = nullptr);

// The words shown to the user for an operating-system error number (errno).
QString fileErrorText(int error);

// For tests: finds the way beneath a held folder by a walk of one component at a time, as where
// the kernel has no openat2.
void resolveByWalk(bool walk);

} // namespace qiv::text
