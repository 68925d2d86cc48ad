/*
 * Gives Pascal scripts the ini file classes: a common base, a plain file and one held in memory.
 * Calls with simple arguments are bound directly to the native members, while the ones that pass a
 * TStrings go through adapters that convert between the script's list and a QStringList.
 * Construction is the special case, because one inherited constructor has to find out which class
 * the script asked for. The declarations serve the compile side and the bindings the run side, so
 * a change to a method has to be made in both tables.
 */
#include "scripting/bindings/ImportIniFiles.h"

#include "scripting/bindings/NativeBinding.h"

#include "platform/pascal/ScriptApi.h"
#include "platform/text/Exception.h"
#include "platform/vcl/IniFileObjects.h"
#include "platform/vcl/TStrings.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;
using vcl::CustomIniFileObject;
using vcl::IniFileObject;
using vcl::MemIniFileObject;

// TIniFile has no constructor of its own: the inherited one makes the class the script named.
void iniCreate(NativeCall &c)
{
    // For a constructor, slot 0 carries the class the script named, as a pointer stored in an
    // integer; the file name follows in slot 1.
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    const QString fileName = toQString(c.arg(1));
    QObject *made = nullptr;
    // The key is compared in upper case. TIniFile.Create('a.ini') arrives with the key TINIFILE
    // and makes an IniFileObject. No class, TCustomIniFile itself or any other key ends in the
    // exception, and nothing has been allocated by then.
    if (cls && cls->key == "TMEMINIFILE")
        made = new MemIniFileObject(fileName);
    else if (cls && cls->key == "TINIFILE")
        made = new IniFileObject(fileName);
    else
        throw EConvertError(QStringLiteral("Cannot create an object of the abstract class TCustomIniFile"));
    // Both branches meet here through the common QObject pointer. The true is passed for newly
    // made objects, here and in memCreate.
    putObject(c.result(), made, true);
}
// TMemIniFile declares its own constructor, so the class is already settled and slot 0 is not
// read.
void memCreate(NativeCall &c) { putObject(c.result(), new MemIniFileObject(toQString(c.arg(1))), true); }

// The section readers fill the script's string list in place of what it held.
void fill(NativeCall &c, int i, const QStringList &lines)
{
    // The lines have already been read when this runs, since they come in as an argument; with a
    // nil list they are simply dropped.
    if (auto *strings = take<TStrings *>(c, c.arg(i)))
        strings->setStringList(lines);
}
// The section name is argument 1 and the list to fill argument 2. readSections has no section
// name, so its list is argument 1.
void readSection(NativeCall &c) { fill(c, 2, self<CustomIniFileObject>(c)->ReadSection(toQString(c.arg(1)))); }
void readSections(NativeCall &c) { fill(c, 1, self<CustomIniFileObject>(c)->ReadSections()); }
void readSectionValues(NativeCall &c)
{
    // Goes the same way as readSection, with the native method for values in place of the one for
    // names.
    fill(c, 2, self<CustomIniFileObject>(c)->ReadSectionValues(toQString(c.arg(1))));
}
void memGetStrings(NativeCall &c) { fill(c, 1, self<MemIniFileObject>(c)->GetStrings()); }
void memSetStrings(NativeCall &c)
{
    // The reverse of fill: the script's list is the source here. A nil list is handed on as an
    // empty QStringList, so SetStrings is called either way.
    auto *strings = take<TStrings *>(c, c.arg(1));
    self<MemIniFileObject>(c)->SetStrings(strings ? strings->toStringList() : QStringList());
}

// TIniFile repeats the eight operations of QIV_INI_OWN and lists no constructor, which is why
// iniCreate must tell the classes apart. Typed access such as READINTEGER or WRITEDATE is declared
// on TCustomIniFile alone and reaches the other two by inheritance. FILENAME carries a trailing 1
// and is bound with QIV_READ, so it has no setter.
const ClassDecls kDeclarations[] = {
    {"TCustomIniFile",
     {{"FILENAME", "STRING", 1}},
     {"Constructor CREATE( const FILENAME : STRING)", "Function SECTIONEXISTS( const SECTION : STRING) : BOOLEAN", "Function READSTRING( const SECTION, IDENT, DEFAULT : STRING) : STRING", "Procedure WRITESTRING( const SECTION, IDENT, VALUE : STRING)", "Function READINTEGER( const SECTION, IDENT : STRING; DEFAULT : LONGINT) : LONGINT", "Procedure WRITEINTEGER( const SECTION, IDENT : STRING; VALUE : LONGINT)", "Function READBOOL( const SECTION, IDENT : STRING; DEFAULT : BOOLEAN) : BOOLEAN", "Procedure WRITEBOOL( const SECTION, IDENT : STRING; VALUE : BOOLEAN)", "Function READDATE( const SECTION, NAME : STRING; DEFAULT : TDATETIME) : TDATETIME", "Function READDATETIME( const SECTION, NAME : STRING; DEFAULT : TDATETIME) : TDATETIME", "Function READFLOAT( const SECTION, NAME : STRING; DEFAULT : DOUBLE) : DOUBLE", "Function READTIME( const SECTION, NAME : STRING; DEFAULT : TDATETIME) : TDATETIME", "Procedure WRITEDATE( const SECTION, NAME : STRING; VALUE : TDATETIME)", "Procedure WRITEDATETIME( const SECTION, NAME : STRING; VALUE : TDATETIME)", "Procedure WRITEFLOAT( const SECTION, NAME : STRING; VALUE : DOUBLE)", "Procedure WRITETIME( const SECTION, NAME : STRING; VALUE : TDATETIME)", "Procedure READSECTION( const SECTION : STRING; STRINGS : TSTRINGS)", "Procedure READSECTIONS( STRINGS : TSTRINGS)", "Procedure READSECTIONVALUES( const SECTION : STRING; STRINGS : TSTRINGS)", "Procedure ERASESECTION( const SECTION : STRING)", "Procedure DELETEKEY( const SECTION, IDENT : STRING)", "Procedure UPDATEFILE", "Function VALUEEXISTS( const SECTION, IDENT : STRING) : BOOLEAN"}},
    {"TIniFile",
     {},
     {"function READSTRING(const Section, Ident, Default: string): string", "procedure WRITESTRING(const Section, Ident, Value: String)", "procedure READSECTION(const Section: string; Strings: TStrings)", "procedure READSECTIONS(Strings: TStrings)", "procedure READSECTIONVALUES(const Section: string; Strings: TStrings)", "procedure ERASESECTION(const Section: string)", "procedure DELETEKEY(const Section, Ident: String)", "procedure UPDATEFILE"}},
    {"TMemIniFile",
     {},
     {"Constructor CREATE( const FILENAME : STRING)", "Procedure CLEAR", "Procedure GETSTRINGS( LIST : TSTRINGS)", "Procedure RENAME( const FILENAME : STRING; RELOAD : BOOLEAN)", "Procedure SETSTRINGS( LIST : TSTRINGS)", "procedure DELETEKEY(const Section, Ident: String)", "procedure ERASESECTION(const Section: string)", "procedure READSECTION(const Section: string; Strings: TStrings)", "procedure READSECTIONS(Strings: TStrings)", "procedure READSECTIONVALUES(const Section: string; Strings: TStrings)", "function READSTRING(const Section, Ident, Default: string): string", "procedure UPDATEFILE", "procedure WRITESTRING(const Section, Ident, Value: String)"}},
};

// The operations every kind of file implements, bound on each class that declares them.
#define QIV_INI_OWN                                                                                        \
    QIV_VIRTUAL("READSTRING", &CustomIniFileObject::ReadString),                                           \
        QIV_VIRTUAL("WRITESTRING", &CustomIniFileObject::WriteString), QIV_BIND(VirtualMethod, "READSECTION", readSection), \
        QIV_BIND(VirtualMethod, "READSECTIONS", readSections),                                             \
        QIV_BIND(VirtualMethod, "READSECTIONVALUES", readSectionValues),                                   \
        QIV_VIRTUAL("ERASESECTION", &CustomIniFileObject::EraseSection),                                   \
        QIV_VIRTUAL("DELETEKEY", &CustomIniFileObject::DeleteKey), QIV_VIRTUAL("UPDATEFILE", &CustomIniFileObject::UpdateFile)

// QIV_INI_OWN appears in all three entries and expands to the same eight rows, with member
// pointers taken from CustomIniFileObject. An operation added to the macro is thereby bound on all
// three classes and needs its signature in each of their declarations. The typed readers and
// writers are bound as virtual methods too, while SECTIONEXISTS and VALUEEXISTS are bound as plain
// ones.
const ClassBindings kBindings[] = {
    {"TCustomIniFile",
     &CustomIniFileObject::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", iniCreate), QIV_METHOD("SECTIONEXISTS", &CustomIniFileObject::SectionExists),
      QIV_INI_OWN, QIV_VIRTUAL("READINTEGER", &CustomIniFileObject::ReadInteger),
      QIV_VIRTUAL("WRITEINTEGER", &CustomIniFileObject::WriteInteger),
      QIV_VIRTUAL("READBOOL", &CustomIniFileObject::ReadBool), QIV_VIRTUAL("WRITEBOOL", &CustomIniFileObject::WriteBool),
      QIV_VIRTUAL("READDATE", &CustomIniFileObject::ReadDate),
      QIV_VIRTUAL("READDATETIME", &CustomIniFileObject::ReadDateTime),
      QIV_VIRTUAL("READFLOAT", &CustomIniFileObject::ReadFloat), QIV_VIRTUAL("READTIME", &CustomIniFileObject::ReadTime),
      QIV_VIRTUAL("WRITEDATE", &CustomIniFileObject::WriteDate),
      QIV_VIRTUAL("WRITEDATETIME", &CustomIniFileObject::WriteDateTime),
      QIV_VIRTUAL("WRITEFLOAT", &CustomIniFileObject::WriteFloat),
      QIV_VIRTUAL("WRITETIME", &CustomIniFileObject::WriteTime),
      QIV_METHOD("VALUEEXISTS", &CustomIniFileObject::ValueExists), QIV_READ("FILENAME", &CustomIniFileObject::FileName)}},
    {"TIniFile", &IniFileObject::staticMetaObject, {QIV_INI_OWN}},
    {"TMemIniFile",
     &MemIniFileObject::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", memCreate), QIV_METHOD("CLEAR", &MemIniFileObject::Clear),
      QIV_BIND(Method, "GETSTRINGS", memGetStrings), QIV_METHOD("RENAME", &MemIniFileObject::Rename),
      QIV_BIND(Method, "SETSTRINGS", memSetStrings), QIV_INI_OWN}},
};

} // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run and
// has no owner to free it.
std::span<const ClassDecls> iniFilesDeclarations() { return kDeclarations; }
std::span<const ClassBindings> iniFilesBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportIniFiles(qiv::pascal::ApiBuilder &x)
{
    // This side sees just names and signatures; the native functions come in with
    // ExecImportIniFiles. The empty second argument is what the other areas here pass as well.
    qiv::scripting::declareArea(x, {}, qiv::scripting::iniFilesDeclarations());
}

void ExecImportIniFiles(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::iniFilesBindings()); }
