#pragma once

#include <QtWidgets/QWidget>

class QPlainTextEdit;

// The byte-code window "Debug Output" of the script debugger: a read-only listing of the compiled
// program, always on top. The debugger makes it on first use and frees it when it closes itself.
class Tdebugoutput : public QWidget
{
    Q_OBJECT

public:
    explicit Tdebugoutput(QWidget *parent = nullptr);

    // Replaces the listing and shows the window.
    void ShowListing(const QString &listing);

    QPlainTextEdit *output = nullptr;
};
