#pragma once

#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/stage/TDsnStage.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>

namespace qiv::test {

// A node form as the designer sees it: the stage and what stands on it, stored and read back as
// the form's layout.
struct DesignedForm
{
    explicit DesignedForm(qiv::vcl::ClassRegistry &registry)
    {
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("fmEntry"));
        stage = new TDsnStage(form.get());
        stage->setObjectName(QStringLiteral("DsnStage1"));
        stage->setClassRegistry(&registry);
    }
    // The form at a size of its own, for tests that show it.
    void resize(QSize size) const
    {
        form->resize(size);
        stage->setGeometry(QRect(QPoint(0, 0), size));
    }
    QByteArray save() const
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        stage->SaveToStream(out);
        return out.data();
    }
    void load(QByteArray layout) const
    {
        QBuffer in(&layout);
        in.open(QIODevice::ReadOnly);
        stage->LoadFromStream(in);
    }
    template <class T>
    T *add(const QString &name) const
    {
        auto *control = new T(stage);
        control->setObjectName(name);
        return control;
    }
    template <class T>
    T *find(const QString &name) const
    {
        return form->findChild<T *>(name);
    }

    std::unique_ptr<QWidget> form;
    TDsnStage *stage = nullptr;
};

// Shows the inspector's property page of one object of the designed form.
inline void inspect(InspectorPropertyView &view, const DesignedForm &designed, QObject *object)
{
    view.resize(400, 600);
    view.rowModel()->setDesignedForm(designed.form.get());
    view.rowModel()->setObject(object);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

} // namespace qiv::test
