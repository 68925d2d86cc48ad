/*
 * Shows the names in a list and hands the chosen row's number to a callback. The constructor
 * builds everything; the save button and a double click both go through saveCurrent, while saving
 * all calls its own callback directly. Nothing here closes the dialog after a save, so several
 * attachments can be saved in turn.
 */
#include "mail/email/AttachmentList.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QStringListModel>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

AttachmentList::AttachmentList(const QStringList &names, std::function<void(int)> saveOne, std::function<void()> saveAll,
                               QWidget *parent)
    : QDialog(parent), m_saveOne(std::move(saveOne)), m_saveAll(std::move(saveAll))
{
    setWindowTitle(QStringLiteral("附件（共 %1 个）").arg(names.size()));
    auto *layout = new QVBoxLayout(this);
    List = new QListView(this);
    List->setObjectName(QStringLiteral("List"));
    // Rows of one height: the view measures none of the names it does not show.
    List->setUniformItemSizes(true);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setTextElideMode(Qt::ElideMiddle);
    m_model = new QStringListModel(names, this);
    List->setModel(m_model);
    layout->addWidget(List, 1);
    auto *buttons = new QHBoxLayout;
    BtnSave = new QPushButton(QStringLiteral("保存(&S)..."), this);
    BtnSaveAll = new QPushButton(QStringLiteral("全部保存(&A)..."), this);
    BtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    buttons->addStretch(1);
    for (QPushButton *b : {BtnSave, BtnSaveAll, BtnClose}) {
        // Push buttons in a dialog are auto-default, so Enter pressed in the list could otherwise
        // set one off.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    BtnSave->setEnabled(false);
    if (!names.isEmpty())
        List->setCurrentIndex(m_model->index(0));
    // The current row was chosen before currentChanged is connected below, so the first state is
    // set by hand; an empty list leaves the button disabled.
    BtnSave->setEnabled(List->currentIndex().isValid());
    BtnSave->setVisible(bool(m_saveOne));
    BtnSaveAll->setVisible(bool(m_saveAll));
    // The list has a selection model only once setModel has run, so this must come after it.
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { BtnSave->setEnabled(current.isValid()); });
    connect(List, &QListView::doubleClicked, this, [this] { saveCurrent(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { saveCurrent(); });
    connect(BtnSaveAll, &QPushButton::clicked, this, [this] {
        if (m_saveAll)
            m_saveAll();
    });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 40, fm.height() * 24);
}

void AttachmentList::saveCurrent()
{
    const QModelIndex current = List->currentIndex();
    // A double click comes here even when the save button is hidden, hence the check of the
    // callback. Rows count from 0 in the order of the names given.
    if (current.isValid() && m_saveOne)
        m_saveOne(current.row());
}
