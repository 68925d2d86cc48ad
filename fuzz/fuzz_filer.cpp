// Reads any bytes as filer values or as "TPF0" component streams of the program's registered
// classes, the way forms and cell streams are read.
#include "fuzz/FuzzSupport.h"

#include "platform/text/Exception.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QWidget>

#include <memory>

using qiv::fuzz::FilerMode;

namespace {

// Every value up to the end, each taken by the reader that its tag calls for.
void readValues(TReader &reader)
{
    while (!reader.atEnd()) {
        switch (reader.NextValue()) {
        case vaList:
            reader.ReadListBegin();
            break;
        case vaNull:
            // The same byte ends a list.
            reader.ReadListEnd();
            break;
        case vaIdent:
        case vaNil:
        case vaFalse:
        case vaTrue:
            reader.ReadIdent();
            break;
        case vaSet:
            reader.ReadSet();
            break;
        case vaBinary:
            reader.ReadBinary();
            break;
        case vaCollection: {
            QObject item;
            reader.ReadCollection([&item] { return &item; });
            break;
        }
        default:
            reader.ReadVariant();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    qiv::fuzz::registerStreamClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qiv::fuzz::ModeInput input(data, size);
    if (input.isEmpty())
        return 0;
    TReader reader(&input.stream());
    if (input.tolerant())
        reader.OnError = [](TReader &, const QString &, bool &Handled) { Handled = true; };
    try {
        switch (input.mode<FilerMode>()) {
        case FilerMode::Values: {
            QBuffer copy;
            copy.open(QIODevice::WriteOnly);
            TWriter writer(&copy);
            while (!reader.atEnd())
                reader.CopyValue(writer);
            break;
        }
        case FilerMode::Variants:
            readValues(reader);
            break;
        case FilerMode::RootComponent: {
            const std::unique_ptr<QObject> root(reader.ReadRootComponent(nullptr));
            break;
        }
        case FilerMode::Components: {
            QWidget form;
            form.setObjectName(QStringLiteral("fmFuzz"));
            reader.ReadComponents(&form, nullptr);
            break;
        }
        case FilerMode::Count:
            break;
        }
    } catch (const Exception &) {
    }
    qiv::fuzz::settle();
    return 0;
}
