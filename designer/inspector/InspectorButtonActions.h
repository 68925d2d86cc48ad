#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QObject;
class QWidget;
class TBasicAction;

namespace qiv::designer {

// What one node form's "..." actions differ in from the data-entry form's.
struct InspectorFormProfile
{
    // Choosing a data source clears the targets' field names first.
    bool dataSourceClearsFields = true;
    bool options = true;
    bool visibleButtons = true;
    bool action = true;
    bool linkDrawColumnCell = true;
    // "SkinEngine" and "SeSkinEngine" give every target the form's skin engine.
    bool skinEngineNames = false;
    // The start screen: colours, pictures, file names, its skin engine and fonts only.
    bool startScreen = false;
    // The classes whose "OnChange" is linked.
    QStringList changeClasses{QStringLiteral("TAtdbedit"), QStringLiteral("TAdvDBComboBox"), QStringLiteral("TComboBox"),
                              QStringLiteral("TSeSkinDBComboBox"), QStringLiteral("TSeSkinComboBox")};
    // Handler names that differ from the data-entry form's, by event ("OnDblClick" →
    // "AOnCellDblClick" on the mail form).
    QHash<QString, QString> handlers;

    static InspectorFormProfile dataEntry();
    static InspectorFormProfile queryEntry();
    static InspectorFormProfile mail();
    static InspectorFormProfile navigation();
    static InspectorFormProfile customForm();
    static InspectorFormProfile startScreenForm();
};

// The "..." actions of a designable form's inspector, one table for every form: by the property
// name (exact case) a colour, font, picture or file dialog, one of the property editors, or the
// link of an event of the selected controls to the form's routing handler of that event. A name
// outside the table changes nothing. The form fills in what only it knows (its handlers, skin
// engine, icon list, actions) and may replace the action of any name.
class InspectorButtonActions
{
public:
    struct Call
    {
        QWidget *parent = nullptr;      // for the dialogs
        QObject *form = nullptr;        // whose data sources and datasets are offered
        QList<QObject *> targets;       // the selected controls; the first decides most actions
        QString propName;
        QString *value = nullptr;       // the grid's text, taken back after the call
        // The text of the inspector's grid row of that property ("DataSource").
        std::function<QString(const QString &propName)> gridValue;
    };
    using Action = std::function<void(const Call &call)>;

    explicit InspectorButtonActions(InspectorFormProfile profile = InspectorFormProfile::dataEntry());

    // Links the target's event to the form's handler of that name; false when it cannot.
    std::function<bool(QObject *target, const QString &event, const QString &handler)> linkEvent;
    std::function<QObject *()> skinEngine;
    // The form's actions, in list order, that "Action" offers.
    std::function<QList<TBasicAction *>()> actionList;
    // Replaces the table's action of a name for this form.
    void setOverride(const QString &propName, Action action) { m_overrides.insert(propName, std::move(action)); }

    // Runs the action of the property name.
    void run(const Call &call) const;
    // The handler of an event on this form, empty when the form links none.
    QString handlerOf(const QString &event) const;
    // The events a double-click on the events page links; any other event of a control is told
    // as one whose script will not run.
    static const QStringList &linkedEvents();
    const InspectorFormProfile &profile() const { return m_profile; }

private:
    void linkEventOf(const Call &call) const;
    void colorValue(const Call &call) const;
    void subColor(const Call &call, const QByteArray &path) const;
    void pen(const Call &call) const;
    void picture(const Call &call) const;
    void fileName(const Call &call) const;
    void items(const Call &call) const;
    void images(const Call &call) const;
    void columns(const Call &call) const;
    void optionSet(const Call &call) const;
    void font(const Call &call) const;
    void dataField(const Call &call) const;
    void dataSource(const Call &call) const;
    void skin(const Call &call) const;
    void chooseAction(const Call &call) const;

    InspectorFormProfile m_profile;
    QHash<QString, Action> m_overrides;
};

} // namespace qiv::designer
