#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <optional>

class QListWidget;
class QPushButton;

// The undo step picker: the captions of the recorded steps, one to highlight and confirm. OK
// stays disabled while no step is highlighted, so a confirmed pick always names a step.
class TgetundoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TgetundoForm(QWidget *parent = nullptr);

    void setSteps(const QStringList &captions, int preselected);
    // The highlighted step, -1 for none.
    int highlighted() const;

    // Shows the picker modally: the chosen step, or nothing when cancelled.
    static std::optional<int> ExecuteUndoDlg(QWidget *parent, const QStringList &captions, int preselected);

    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    void updateOk();
};
