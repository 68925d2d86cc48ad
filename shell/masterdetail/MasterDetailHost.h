#pragma once

#include "shell/masterdetail/DetailPane.h"

#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace qiv::shell {

// What the two master/detail forms add alike to the entry form they extend (Form: the table or
// the query entry form): the detail pane below the master's book, split as the user likes, and the
// detail stage's script objects, handler names and event routing. The scripts' classes of a
// detail are those of the form's own cell and dataset.
template <class Form>
class MasterDetailHost : public Form
{
public:
    using Form::Form;

    QSplitter *Splitter1 = nullptr;
    DetailPane *pane() const { return m_pane; }

    void DeclareScriptObjects(TIFPSPascalCompiler &ACompiler) override
    {
        Form::DeclareScriptObjects(ACompiler);
        m_pane->declareScriptObjects(ACompiler, this->scriptCellClass(), this->scriptDataSetClass());
    }
    void BindScriptObjects(TIFPS3CompExec &AEngine) override
    {
        Form::BindScriptObjects(AEngine);
        m_pane->bindScriptObjects(AEngine);
    }
    // Besides the plain handlers, those of each stage: the detail stage's run on the detail shown.
    std::optional<TNodeForm::RoutingHandler> routingHandler(const QString &AName) const override
    {
        if (std::optional<TNodeForm::RoutingHandler> staged = DetailPane::routingHandler(AName))
            return staged;
        return Form::routingHandler(AName);
    }
    QString stageHandlerName(const QString &APlain) const override
    {
        return DetailPane::stageHandlerName(APlain, m_pane->detailDesignOn());
    }
    TCustomDBCell *stageCell(const TDsnStage *AStage) const override
    {
        if (AStage && AStage == m_pane->DsnStage2)
            return m_pane->currentDetail();
        return Form::stageCell(AStage);
    }

protected:
    TCustomDBCell *routedDetailCell() const override { return m_pane->currentDetail(); }

    // Takes the pane and puts it below the master's book.
    void attachPane(DetailPane *APane)
    {
        m_pane = APane;
        m_pane->setObjectName(QStringLiteral("DetailPane"));
        auto *outer = qobject_cast<QVBoxLayout *>(this->layout());
        outer->removeWidget(this->Book);
        Splitter1 = new QSplitter(Qt::Vertical, this);
        Splitter1->setObjectName(QStringLiteral("Splitter1"));
        Splitter1->setHandleWidth(2);
        Splitter1->addWidget(this->Book);
        Splitter1->addWidget(m_pane);
        outer->addWidget(Splitter1, 1);
    }

    DetailPane *m_pane = nullptr;
};

} // namespace qiv::shell
