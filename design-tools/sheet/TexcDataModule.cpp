#include "design-tools/sheet/TexcDataModule.h"

#include "design-tools/sheet/SheetReportViewer.h"
#include "design-tools/sheet/SheetTemplateStore.h"
#include "design-tools/sheet/SheetWorkFiles.h"

#include "core/GlobalState.h"

#include "platform/data/TDataSet.h"
#include "platform/os/Shell.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"
#include "platform/sheet/TemplateFiller.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace {
QPointer<TexcDataModule> g_module;
}

TexcDataModule *excDataModule()
{
    return g_module;
}

namespace qiv::designtools {
void setExcDataModule(TexcDataModule *module)
{
    g_module = module;
}
} // namespace qiv::designtools

TexcDataModule::TexcDataModule(QObject *AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("excDataModule"));
}

double TexcDataModule::CurrentDate() const
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray TexcDataModule::MyImage() const
{
    if (PictureFile.isEmpty())
        return {};
    if (QFileInfo(PictureFile).suffix().toUpper() == QLatin1String("JPG")) {
        QFile file(PictureFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ESheetError(QStringLiteral("无法读取图片文件“%1”。").arg(PictureFile));
        return file.readAll();
    }
    QImage picture;
    if (!picture.load(PictureFile))
        throw ESheetError(QStringLiteral("无法读取图片文件“%1”。").arg(PictureFile));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return jpeg;
}

void TexcDataModule::ClearDataSets()
{
    m_dataSets.clear();
}

void TexcDataModule::AddDataSet(TDataSet *ADataSet)
{
    if (ADataSet)
        m_dataSets.append(ADataSet);
}

QList<TDataSet *> TexcDataModule::DataSets() const
{
    QList<TDataSet *> alive;
    for (const QPointer<TDataSet> &d : m_dataSets)
        if (d)
            alive.append(d);
    return alive;
}

TDataSet *TexcDataModule::FindDataSet(const QString &name) const
{
    for (const QPointer<TDataSet> &d : m_dataSets)
        if (d && d->objectName() == name)
            return d;
    return nullptr;
}

std::optional<QVariant> TexcDataModule::TemplateValue(const QString &name) const
{
    const QMetaObject *meta = metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        if (QLatin1String(meta->property(i).name()) == name)
            return meta->property(i).read(this);
    return std::nullopt;
}

void TexcDataModule::SetPage(TDataSet *ADataSet, const QString &ADataField)
{
    m_pageDataSet = ADataSet;
    m_pageField = ADataField;
}

void TexcDataModule::ClearPage()
{
    m_pageDataSet = nullptr;
    m_pageField.clear();
}

void TexcDataModule::RunExcelTemplateReport(int ATemplateID, bool AShow, bool APrint, bool, bool)
{
    using qiv::designtools::SheetTemplateStore;
    const QString output = qiv::designtools::reportWorkFile();
    QFile::remove(output);
    const SheetTemplateStore store(appDatabases().SysDatabaseName);
    const std::optional<SheetTemplateStore::Template> stored = store.read(ATemplateID);
    if (!stored)
        throw ESheetError(QStringLiteral("Excel报表模板 %1 不存在。").arg(ATemplateID));
    if (stored->workbook.isEmpty())
        throw ESheetError(QStringLiteral("Excel报表模板“%1”中还没有工作簿。").arg(stored->display));
    QFile templateFile(qiv::designtools::templateWorkFile());
    if (!templateFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || templateFile.write(stored->workbook) != stored->workbook.size())
        throw ESheetError(QStringLiteral("无法写入模板文件“%1”。").arg(templateFile.fileName()));
    templateFile.close();

    qiv::sheet::Workbook book = qiv::sheet::Workbook::fromBytes(stored->workbook);
    qiv::sheet::TemplateFiller::Sources sources;
    sources.dataSet = [this](const QString &name) { return FindDataSet(name); };
    sources.value = [this](const QString &name) { return TemplateValue(name); };
    qiv::sheet::TemplateFiller filler(sources);
    if (m_pageDataSet)
        filler.setPages(m_pageDataSet, m_pageField);
    QCoreApplication::processEvents();
    filler.fill(book);
    book.saveToFile(output);
    m_notes = filler.notes();
    if (!m_notes.isEmpty())
        qiv::ui::messageBox(nullptr, QStringLiteral("excelReport.notes"), m_notes.join(QLatin1Char('\n')),
                            QGuiApplication::applicationDisplayName(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);

    if (AShow) {
        qiv::designtools::SheetReportViewer viewer(stored->display, output);
        viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
        viewer.exec();
    } else if (APrint) {
        qiv::sheet::OfficeProgram::print(output);
    } else {
        // The desktop's failure to open the file is its own to show.
        qiv::os::shellExecute(QStringLiteral("open"), output);
    }
}
