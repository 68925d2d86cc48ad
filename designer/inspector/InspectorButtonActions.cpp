/*
 * Maps the name of an inspector property to what its "..." button does for the selected controls.
 * run makes the choice: an override of the form comes first, then the start screen's short list,
 * then one table whose rows the form's profile can switch off. Results leave an action in two
 * ways: as text in the call's value, which the caller takes back, or as a direct write into the
 * controls through their published properties. The helpers at the top turn names into properties
 * and check a class before a pointer is stored. Events take the same route and end in the form's
 * linkEvent callback.
 */
#include "designer/inspector/InspectorButtonActions.h"

#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEventHost.h"
#include "designer/inspector/TObjInfo.h"

#include "core/GlobalState.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QMetaEnum>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace qiv::designer {

namespace {

using qiv::vcl::PublishedProperty;

// dataSource clears the first four of these by position (mid(0, 4)), so "FieldIsButton", the
// fifth, keeps its value. The order therefore matters: a name put in among the first four pushes
// another out of the clearing.
const QStringList kFieldNames{QStringLiteral("DataField"), QStringLiteral("FieldDataID"), QStringLiteral("FieldDisplay"),
                              QStringLiteral("FieldParent"), QStringLiteral("FieldIsButton")};
// run compares first() with the name on the start screen, so "Color" has to stay at the head of
// the list. The other names reach colorValue through the table alone.
const QStringList kColorNames{QStringLiteral("Color"),         QStringLiteral("UnselectedFontColor"),
                              QStringLiteral("FooterColor"),   QStringLiteral("SelectedColor"),
                              QStringLiteral("SelectedFontColor"), QStringLiteral("lineColor"),
                              QStringLiteral("FixedColor")};
const QStringList kPictureNames{QStringLiteral("Picture"),       QStringLiteral("Glyph"),
                                QStringLiteral("Bitmap"),        QStringLiteral("NoFocusBitmap"),
                                QStringLiteral("DownBitmap"),    QStringLiteral("DisabledBitmap")};
const QStringList kFontNames{QStringLiteral("Font"), QStringLiteral("FooterFont"), QStringLiteral("TitleFont")};
// The pen styles a prompt may name: solid, dash, dot, dash-dot, dash-dot-dot, clear, inside frame.
constexpr int kLastPenStyle = 6;

// A null object gives no property, which lets objectAt and the actions hand on an object without
// testing it first.
std::optional<PublishedProperty> findProperty(const QObject *object, const QString &name)
{
    return object ? qiv::vcl::findPublishedProperty(object, name, true) : std::nullopt;
}

// The object at a dotted path of sub-objects ("ColumnDefValues.Title").
QObject *objectAt(QObject *object, const QStringList &path)
{
    for (const QString &step : path) {
        // For "ColumnDefValues.Title" the first pass replaces the control by its ColumnDefValues
        // object and the second looks up Title on that. A missing property, or a value that is no
        // object, ends the walk with null; an empty path gives back the object itself.
        const std::optional<PublishedProperty> p = findProperty(object, step);
        object = p ? p->read(object).value<QObject *>() : nullptr;
        if (!object)
            return nullptr;
    }
    return object;
}

// False stands for a missing property as well as for a refused write.
bool setProperty(QObject *object, const QString &name, const QVariant &value)
{
    const std::optional<PublishedProperty> p = findProperty(object, name);
    return p && p->write(object, value);
}

// Stores a pointer in a property of reference kind. Properties of other kinds, sub-objects among
// them, are refused, and so is a target whose class does not fit.
bool setReference(QObject *object, const QString &name, QObject *target)
{
    const std::optional<PublishedProperty> p = findProperty(object, name);
    if (!p || p->kind != PublishedProperty::Kind::Reference)
        return false;
    // The class the property is declared with. The variant built below takes the pointer as raw
    // memory and checks nothing, so a target of another class would pass for the declared one; the
    // inherits test prevents that. A null target skips the test and clears the reference.
    const QMetaObject *type = p->meta.metaType().metaObject();
    if (target && (!type || !target->metaObject()->inherits(type)))
        return false;
    // The variant copies the pointer it finds at the given address, hence &target and not target.
    return p->write(object, QVariant(p->meta.metaType(), &target));
}

// The class name is looked for along the whole chain of ancestors, so a class derived from TDBGrid
// counts as a grid too; null does not.
bool isGrid(const QObject *o)
{
    return o && o->inherits("TDBGrid");
}

} // namespace

// The struct's member initialisers are this form's profile. The other factories start from them
// and set only their differences, so a changed default reaches each form that does not set that
// member itself.
InspectorFormProfile InspectorFormProfile::dataEntry()
{
    return {};
}

InspectorFormProfile InspectorFormProfile::queryEntry()
{
    InspectorFormProfile p;
    p.skinEngineNames = true;
    return p;
}

// handlerOf asks the profile's handlers before its standard table, so a grid's double-click goes
// to AOnCellDblClick here and to BrowseGridDblClick on a form without the entry. The two flags set
// to false switch off the rows of "Options", "OptionsEh" and "VisibleButtons".
InspectorFormProfile InspectorFormProfile::mail()
{
    InspectorFormProfile p;
    p.skinEngineNames = true;
    p.options = false;
    p.visibleButtons = false;
    p.handlers.insert(QStringLiteral("OnDblClick"), QStringLiteral("AOnCellDblClick"));
    return p;
}

// With linkDrawColumnCell off, handlerOf gives an empty name for "OnDrawColumnCell" and
// linkEventOf warns instead of linking. The class list replaces the default one as a whole, which
// takes the two TSeSkin classes out of it.
InspectorFormProfile InspectorFormProfile::navigation()
{
    InspectorFormProfile p;
    p.visibleButtons = false;
    p.linkDrawColumnCell = false;
    p.action = false;
    p.changeClasses = {QStringLiteral("TAtdbedit"), QStringLiteral("TAdvDBComboBox"), QStringLiteral("TComboBox")};
    return p;
}

// A new data source leaves the field names standing here, so dataSource does no more than set the
// reference.
InspectorFormProfile InspectorFormProfile::customForm()
{
    InspectorFormProfile p;
    p.dataSourceClearsFields = false;
    p.visibleButtons = false;
    p.changeClasses = {QStringLiteral("TAtdbedit"), QStringLiteral("TAdvDBComboBox"), QStringLiteral("TComboBox")};
    return p;
}

// The flag makes run return before it reaches the table, so the switches of the table's rows have
// no effect here: "SkinEngine" works although skinEngineNames stays false.
InspectorFormProfile InspectorFormProfile::startScreenForm()
{
    InspectorFormProfile p;
    p.startScreen = true;
    return p;
}

InspectorButtonActions::InspectorButtonActions(InspectorFormProfile profile) : m_profile(std::move(profile)) {}

// The same names are the keys of the standard table in handlerOf. A name added here alone would
// enter the event row of run but have no handler, and linkEventOf would report it as not routed.
const QStringList &InspectorButtonActions::linkedEvents()
{
    static const QStringList events{QStringLiteral("OnClick"),     QStringLiteral("OnKeyDown"),
                                    QStringLiteral("OnKeyPress"),  QStringLiteral("OnChange"),
                                    QStringLiteral("OnDrawColumnCell"), QStringLiteral("OnColEnter"),
                                    QStringLiteral("OnDblClick"),  QStringLiteral("OnCellClick"),
                                    QStringLiteral("OnMouseMove")};
    return events;
}

QString InspectorButtonActions::handlerOf(const QString &event) const
{
    // Tests for the entry and not for its text, so a profile can map an event to an empty name to
    // leave it unlinked.
    if (m_profile.handlers.contains(event))
        return m_profile.handlers.value(event);
    static const QHash<QString, QString> standard{
        {QStringLiteral("OnClick"), QStringLiteral("AOnClick")},
        {QStringLiteral("OnMouseMove"), QStringLiteral("AOnMouseMove")},
        {QStringLiteral("OnCellClick"), QStringLiteral("AOnCellClick")},
        {QStringLiteral("OnDblClick"), QStringLiteral("BrowseGridDblClick")},
        {QStringLiteral("OnColEnter"), QStringLiteral("BrowseGridColEnter")},
        {QStringLiteral("OnDrawColumnCell"), QStringLiteral("BrowseGridDrawColumnCell")},
        {QStringLiteral("OnChange"), QStringLiteral("AOnChange")},
        {QStringLiteral("OnKeyPress"), QStringLiteral("AOnKeyPress")},
        {QStringLiteral("OnKeyDown"), QStringLiteral("AOnKeyDown")}};
    if (event == QLatin1String("OnDrawColumnCell") && !m_profile.linkDrawColumnCell)
        return QString();
    // An event the table lacks gives an empty string, which linkEventOf takes to mean that the
    // form does not route it.
    return standard.value(event);
}

void InspectorButtonActions::run(const Call &call) const
{
    // The actions use targets.first() and write through value without tests of their own, so both
    // conditions are settled here, for the overrides as well.
    if (call.targets.isEmpty() || !call.value)
        return;
    const QString &name = call.propName;
    // Being asked first, an override also works for a name the start screen would ignore or whose
    // row the profile has switched off.
    if (const auto over = m_overrides.constFind(name); over != m_overrides.constEnd()) {
        over.value()(call);
        return;
    }
    if (m_profile.startScreen) {
        if (kColorNames.first() == name)
            colorValue(call);
        else if (name == QLatin1String("Picture") || name == QLatin1String("Glyph"))
            picture(call);
        else if (name == QLatin1String("FileName"))
            fileName(call);
        else if (name == QLatin1String("SkinEngine"))
            skin(call);
        else if (name == QLatin1String("Font"))
            font(call);
        // Names outside the short list end here: "Pen" or an event name does nothing on the start
        // screen unless it has an override.
        return;
    }
    // One table, tested in this order; no name is in two rows.
    struct Row
    {
        QStringList names;
        void (InspectorButtonActions::*action)(const Call &) const;
        bool enabled;
    };
    // Built anew on each call, because the event row depends on the first target and four of the
    // rows on the profile.
    const Row rows[] = {
        {kFieldNames, &InspectorButtonActions::dataField, true},
        {{QStringLiteral("DataSource")}, &InspectorButtonActions::dataSource, true},
        {{QStringLiteral("ColumnDefValues"), QStringLiteral("Brush")}, nullptr, true},
        {{QStringLiteral("Pen")}, &InspectorButtonActions::pen, true},
        {kColorNames, &InspectorButtonActions::colorValue, true},
        {kPictureNames, &InspectorButtonActions::picture, true},
        {{QStringLiteral("FileName")}, &InspectorButtonActions::fileName, true},
        {{QStringLiteral("Items")}, &InspectorButtonActions::items, true},
        {{QStringLiteral("Images")}, &InspectorButtonActions::images, true},
        {{QStringLiteral("Columns")}, &InspectorButtonActions::columns, true},
        {{QStringLiteral("OptionsEh"), QStringLiteral("Options")}, &InspectorButtonActions::optionSet, m_profile.options},
        {{QStringLiteral("VisibleButtons")}, &InspectorButtonActions::optionSet, m_profile.visibleButtons},
        {kFontNames, &InspectorButtonActions::font, true},
        {linkedEvents() + inspectorEventHost().eventNames(call.targets.first()), &InspectorButtonActions::linkEventOf, true},
        {{QStringLiteral("Action")}, &InspectorButtonActions::chooseAction, m_profile.action},
        {{QStringLiteral("SkinEngine"), QStringLiteral("SeSkinEngine")}, &InspectorButtonActions::skin,
         m_profile.skinEngineNames},
    };
    // The loop goes on after a match, so a name entered in two enabled rows would run both
    // actions, one after the other.
    for (const Row &row : rows) {
        if (!row.enabled || !row.names.contains(name))
            continue;
        // These two names belong to the row with the null member pointer and must be caught before
        // the last branch, which calls through row.action. They need a path as well, which the
        // signature shared by the table's actions has no room for.
        if (name == QLatin1String("ColumnDefValues"))
            subColor(call, "ColumnDefValues.Title");
        else if (name == QLatin1String("Brush"))
            subColor(call, "Brush");
        else
            (this->*row.action)(call);
    }
}

void InspectorButtonActions::linkEventOf(const Call &call) const
{
    const QString &event = call.propName;
    const QString handler = handlerOf(event);
    // A form that has set no linkEvent gets neither a link nor a message.
    if (!linkEvent)
        return;
    if (handler.isEmpty()) {
        // The event page offers every event of the control; one the form does not route gets its
        // script stored all the same, so the person is told before writing it.
        QStringList names;
        // Only widgets are named, as only widgets are linked further down. A selection without any
        // opens no message box.
        for (QObject *target : call.targets)
            if (qobject_cast<QWidget *>(target))
                names.append(target->objectName());
        if (!names.isEmpty())
            qiv::ui::messageBox(call.parent, QStringLiteral("inspector.linkFailed"),
                                QStringLiteral("窗体不转发“%1”的事件 %2，在此写的脚本不会运行。")
                                    .arg(names.join(QStringLiteral("、")), event),
                                QStringLiteral("链接事件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    // Failures are collected so that one message names them all. With a grid and an edit selected,
    // "OnDblClick" is passed to linkEvent for the grid, while the edit goes straight into this
    // list.
    QStringList failed;
    for (QObject *target : call.targets) {
        if (!qobject_cast<QWidget *>(target))
            continue;
        // Stays true for events without a test below, such as "OnClick", which are tried on each
        // selected widget. Once it is false, linkEvent is not called for that target at all.
        bool kind = true;
        if (event == QLatin1String("OnCellClick") || event == QLatin1String("OnDblClick")
            || event == QLatin1String("OnColEnter") || event == QLatin1String("OnDrawColumnCell"))
            kind = isGrid(target);
        else if (event == QLatin1String("OnChange"))
            kind = std::any_of(m_profile.changeClasses.cbegin(), m_profile.changeClasses.cend(),
                               [target](const QString &c) { return target->inherits(c.toLatin1().constData()); });
        // A control of a kind the form does not link this event for is told as a failed link:
        // the event editor opens either way, and a script written there would never run.
        if (!kind || !linkEvent(target, event, handler))
            failed.append(target->objectName());
    }
    // The event editor opens next either way: a script written for a link that failed never runs.
    if (!failed.isEmpty())
        qiv::ui::messageBox(call.parent, QStringLiteral("inspector.linkFailed"),
                            QStringLiteral("“%1”的事件 %2 没能链接到窗体的处理程序 %3，在此写的脚本不会运行。")
                                .arg(failed.join(QStringLiteral("、")), event, handler),
                            QStringLiteral("链接事件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
}

// Leaves the property itself alone: the chosen colour goes as a decimal number into the call's
// value. The dialog starts at the first target's present colour, or at white when that target has
// no such property.
void InspectorButtonActions::colorValue(const Call &call) const
{
    const std::optional<PublishedProperty> p = findProperty(call.targets.first(), call.propName);
    const QColor initial = p ? qiv::controls::colorFromTColor(p->read(call.targets.first()).toInt()) : QColor(Qt::white);
    if (const auto chosen = inspectorChoosers().chooseColor(call.parent, initial))
        *call.value = QString::number(qiv::controls::tColorFromColor(*chosen));
}

// The colour belongs to an object inside the first target, so it is written there directly and the
// call's value stays as it was.
void InspectorButtonActions::subColor(const Call &call, const QByteArray &path) const
{
    QObject *holder = objectAt(call.targets.first(), QString::fromLatin1(path).split(QLatin1Char('.')));
    if (!holder)
        return;
    const std::optional<PublishedProperty> p = findProperty(holder, QStringLiteral("Color"));
    if (!p)
        return;
    if (const auto chosen = inspectorChoosers().chooseColor(call.parent, qiv::controls::colorFromTColor(p->read(holder).toInt())))
        p->write(holder, qiv::controls::tColorFromColor(*chosen));
}

void InspectorButtonActions::pen(const Call &call) const
{
    QObject *pen = objectAt(call.targets.first(), {QStringLiteral("Pen")});
    if (!pen)
        return;
    // Each answer is written as soon as it is given. Giving up the colour still leads on to the
    // style prompt; giving up the style ends the action with the colour kept, and an invalid width
    // is thrown when the style is already set.
    subColor(call, "Pen");
    const QString caption = QStringLiteral("输入对话框");
    const std::optional<QString> style =
        qiv::ui::inputBox(call.parent, QStringLiteral("inspector.penStyle"), caption, QStringLiteral("外边框样式："));
    if (!style)
        return;
    bool ok = false;
    // toInt returns 0 for text that is no number, and 0 is the solid style, so ok has to be tested
    // too: " 2 " is trimmed and sets dot, while "7" and "abc" are thrown as EConvertError.
    const int styleNumber = style->trimmed().toInt(&ok);
    // A number outside the pen styles would leave the pen in a state it cannot draw.
    if (!ok || styleNumber < 0 || styleNumber > kLastPenStyle)
        throw EConvertError(QStringLiteral("外边框样式必须是 0 到 %1 之间的整数：%2").arg(kLastPenStyle).arg(*style));
    setProperty(pen, QStringLiteral("Style"), styleNumber);
    const std::optional<QString> width = qiv::ui::inputBox(call.parent, QStringLiteral("inspector.penWidth"), caption,
                                                           QStringLiteral("外边框线条宽度："), *style);
    if (!width)
        return;
    const int widthNumber = width->trimmed().toInt(&ok);
    if (!ok || widthNumber < 0)
        throw EConvertError(QStringLiteral("外边框线条宽度必须是不小于 0 的整数：%1").arg(*width));
    setProperty(pen, QStringLiteral("Width"), widthNumber);
}

void InspectorButtonActions::picture(const Call &call) const
{
    const std::optional<QString> file = inspectorChoosers().choosePictureFile(call.parent);
    if (!file)
        return;
    // Only the first target receives the picture, whatever else is selected.
    QObject *target = call.targets.first();
    const std::optional<PublishedProperty> property = findProperty(target, call.propName);
    // The branches below note the reason here instead of showing it, so that one message box at
    // the end serves them all; empty means the picture was taken.
    QString failure;
    if (auto *picture = property ? qobject_cast<TPicture *>(property->subObject(target)) : nullptr) {
        // The file's kind (icon, metafile, bitmap) comes along; a file it cannot read leaves the picture.
        try {
            picture->LoadFromFile(*file);
        } catch (const std::exception &) {
            failure = QStringLiteral("文件不是可以读取的图片。");
        }
    } else if (const QImage image = QImage::fromData(qiv::text::readRegularFile(*file).value_or(QByteArray())); image.isNull()) {
        // A file that cannot be read yields empty bytes and thus a null image, so it ends here
        // just like a file in an unknown format.
        failure = QStringLiteral("文件不是可以读取的图片。");
    } else if (!property) {
        failure = QStringLiteral("控件没有这个属性。");
    } else if (const PublishedProperty *p = &*property; p->kind == PublishedProperty::Kind::SubObject) {
        // The control keeps its bitmap object and only the content is exchanged. A sub-object of
        // another class is refused.
        if (auto *bitmap = qobject_cast<TBitmap *>(p->read(target).value<QObject *>()))
            bitmap->setImage(image); // its size follows, and whoever shows it repaints
        else
            failure = QStringLiteral("属性不接受图片。");
    } else {
        // A plain value has to arrive in the property's own type: a pixmap where QPixmap is
        // declared, the image itself otherwise.
        const QVariant value = p->meta.metaType() == QMetaType::fromType<QPixmap>() ? QVariant(QPixmap::fromImage(image))
                                                                                     : QVariant(image);
        if (!p->write(target, value))
            failure = QStringLiteral("属性不接受图片。");
    }
    if (!failure.isEmpty())
        qiv::ui::messageBox(call.parent, QStringLiteral("inspector.pictureFailed"),
                            QStringLiteral("图片“%1”不能赋给 %2：%3").arg(*file, call.propName, failure),
                            QStringLiteral("属性编辑"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
}

void InspectorButtonActions::fileName(const Call &call) const
{
    if (const auto file = inspectorChoosers().chooseOpenFile(call.parent, QStringLiteral("所有文件 (*)")))
        *call.value = *file;
}

void InspectorButtonActions::items(const Call &call) const
{
    QObject *target = call.targets.first();
    const std::optional<PublishedProperty> p = findProperty(target, QStringLiteral("Items"));
    if (!p || p->meta.metaType() != QMetaType::fromType<QStringList>())
        return;
    // The editor changes this copy, and the control gets it back only when the editor returns
    // true.
    QStringList list = p->read(target).toStringList();
    if (inspectorEditors().editItems(call.parent, list))
        p->write(target, list);
}

void InspectorButtonActions::images(const Call &call) const
{
    QObject *icons = appLook().DefaultIco.data();
    if (!icons)
        return;
    // setReference passes over a target that has no "Images" property or one of an unsuitable
    // class, and the others still get the icons.
    for (QObject *target : call.targets)
        setReference(target, QStringLiteral("Images"), icons);
}

void InspectorButtonActions::columns(const Call &call) const
{
    QObject *grid = call.targets.first();
    if (!isGrid(grid))
        return;
    // Taken from the grid control itself, whereas dataField relies on the text in the inspector's
    // row.
    const std::optional<PublishedProperty> p = findProperty(grid, QStringLiteral("DataSource"));
    auto *source = p ? qobject_cast<TDataSource *>(p->read(grid).value<QObject *>()) : nullptr;
    // The footer editor lists the fields of the grid's dataset: without one there is nothing to
    // set up, which the user is told rather than left guessing.
    if (!source || !source->DataSet()) {
        qiv::ui::messageBox(call.parent, QStringLiteral("inspector.columnsNeedDataSource"),
                            QStringLiteral("表格“%1”还没有数据源（DataSource）：先给它数据源，再设定它的列和底栏。")
                                .arg(grid->objectName()),
                            QStringLiteral("设定底栏"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
        return;
    }
    inspectorEditors().editGridFooters(call.parent, source->DataSet(), grid);
}

void InspectorButtonActions::optionSet(const Call &call) const
{
    QObject *first = call.targets.first();
    const std::optional<PublishedProperty> p = findProperty(first, call.propName);
    if (!p || TObjInfo::typeKind(*p) != tkSet)
        return;
    const QList<TObjInfo::SetMember> setMembers = TObjInfo::setMembers(*p);
    const int bits = p->read(first).toInt();
    QStringList members;
    QStringList checked;
    for (const TObjInfo::SetMember &member : setMembers) {
        members << member.name;
        // A mask of several bits counts as checked only when all of them are set: mask 3 is not
        // checked for the value 1.
        if ((bits & member.mask) == member.mask)
            checked << member.name;
    }
    if (!inspectorEditors().editOptions(call.parent, call.propName, members, checked))
        return;
    // Built up from zero, so a bit that belongs to no listed member is lost. With masks 1, 2 and 4
    // the value 5 checks the first and third; unchecking the first and checking the second gives 2
    // | 4 = 6.
    int chosen = 0;
    for (const TObjInfo::SetMember &member : setMembers) {
        if (checked.contains(member.name))
            chosen |= member.mask;
    }
    // The navigator's buttons are its own; option sets go to every target of the first's class.
    const QList<QObject *> targets = call.propName == QLatin1String("VisibleButtons") ? QList<QObject *>{first} : call.targets;
    // The property was looked up on the first target, so it is written only to controls of exactly
    // that class; even a derived class is passed over.
    for (QObject *target : targets) {
        if (target && target->metaObject() == first->metaObject())
            p->write(target, chosen);
    }
}

void InspectorButtonActions::font(const Call &call) const
{
    QObject *firstFont = objectAt(call.targets.first(), {call.propName});
    auto *source = qobject_cast<TFont *>(firstFont);
    if (!source)
        return;
    // The chooser changes the font it is handed, so it gets a copy, and the controls take the
    // result only after it returns true.
    TFont edited;
    edited.Assign(source);
    if (!inspectorChoosers().chooseFont(call.parent, edited))
        return;
    // Each target keeps its own font object and takes over the values, the first one included. A
    // target without a font of that name is passed over.
    for (QObject *target : call.targets) {
        if (auto *f = qobject_cast<TFont *>(objectAt(target, {call.propName})))
            f->Assign(&edited);
    }
}

void InspectorButtonActions::dataField(const Call &call) const
{
    // An unset callback and an empty row end alike: without a source there are no fields to offer,
    // and no editor opens.
    const QString source = call.gridValue ? call.gridValue(QStringLiteral("DataSource")) : QString();
    if (source.isEmpty())
        return;
    if (const std::optional<QString> field = inspectorEditors().selectDataField(call.parent, source, call.form))
        *call.value = *field;
}

void InspectorButtonActions::dataSource(const Call &call) const
{
    TDataSource *chosen = inspectorEditors().selectDataSource(call.parent, call.form);
    if (!chosen)
        return;
    // Reached only after a source was chosen, so giving up clears nothing. Field names picked for
    // the previous source need not exist in the new one, which is why they go before the reference
    // changes.
    for (QObject *target : call.targets) {
        if (m_profile.dataSourceClearsFields) {
            for (const QString &field : kFieldNames.mid(0, 4)) {
                if (findProperty(target, field))
                    setProperty(target, field, QString());
            }
        }
        setReference(target, QStringLiteral("DataSource"), chosen);
    }
}

void InspectorButtonActions::skin(const Call &call) const
{
    // Without the callback the engine is null, and setReference then clears the property instead
    // of leaving it.
    QObject *engine = skinEngine ? skinEngine() : nullptr;
    const QList<QObject *> targets = m_profile.startScreen ? QList<QObject *>{call.targets.first()} : call.targets;
    for (QObject *target : targets)
        setReference(target, call.propName, engine);
}

void InspectorButtonActions::chooseAction(const Call &call) const
{
    // An unset callback counts as an empty list, and the editor is not opened for either.
    const QList<TBasicAction *> list = actionList ? actionList() : QList<TBasicAction *>();
    if (list.isEmpty())
        return;
    // A failed choice leaves the control as it was, without a message.
    try {
        QObject *action = inspectorEditors().selectAction(call.parent, list);
        setReference(call.targets.first(), QStringLiteral("Action"), action);
    } catch (const std::exception &) {
    }
}

} // namespace qiv::designer
