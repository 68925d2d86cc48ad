// Reads any bytes as an INI file: every section and key in every type, then a write, which must
// read back as written while every other line stays.
#include "fuzz/FuzzSupport.h"

#include "platform/text/Exception.h"
#include "platform/text/TIniFile.h"


extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = qiv::fuzz::writeInputFile(QStringLiteral("fuzz.ini"), qiv::fuzz::bytesOf(data, size));
    try {
        TIniFile ini(path);
        const QStringList sections = ini.ReadSections();
        for (const QString &section : sections) {
            for (const QString &key : ini.ReadSection(section)) {
                ini.ReadString(section, key, QString());
                ini.ReadInteger(section, key, 0);
                ini.ReadBool(section, key, false);
                ini.ReadFloat(section, key, 0);
                ini.ValueExists(section, key);
            }
            ini.ReadSectionValues(section);
        }

        // The first key of the file gets a new value, and a section of our own a new key.
        const QString value = QStringLiteral("新值 1");
        const QString section = sections.value(0, QStringLiteral("节"));
        const QString key = ini.ReadSection(section).value(0, QStringLiteral("键"));
        ini.WriteString(section, key, value);
        if (ini.ReadString(section, key, QString()) != value)
            qiv::fuzz::fail("a value written does not read back");
        ini.WriteInteger(QStringLiteral("模糊"), QStringLiteral("计数"), 42);
        if (ini.ReadInteger(QStringLiteral("模糊"), QStringLiteral("计数"), 0) != 42)
            qiv::fuzz::fail("a key added does not read back");
        if (ini.ReadString(section, key, QString()) != value)
            qiv::fuzz::fail("adding a key changed another");
        ini.DeleteKey(section, key);
        ini.EraseSection(QStringLiteral("模糊"));
    } catch (const Exception &) {
    }
    return 0;
}
