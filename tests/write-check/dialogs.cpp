// Save names asked in other ways, and saves through the program's own wrappers: judged by the
// function that asks or saves, never by what another function of the file holds.

void Export::saveAsObject()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave); // 应报
    if (dialog.exec() == QDialog::Accepted)
        book.saveToFile(dialog.selectedFiles().value(0)); // 应报
}

void Export::saveAsScriptDialog()
{
    auto dialog = std::make_unique<TSaveDialog>(this); // 应报
    if (dialog->Execute())
        lines.SaveToFile(dialog->FileName()); // 应报
}

// Held beside the unheld ones above: it holds only its own save.
void Export::saveHeld()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString());
    const qiv::text::ChosenFileFolder folder(name);
    ReportExport::write(report, ReportExport::Pdf, name);
}

// Asks, and hands the name to a function that holds its folder.
void Export::saveAsClicked()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() == QDialog::Accepted)
        saveTo(dialog.selectedFiles().value(0));
}

void Export::saveTo(const QString &name)
{
    const qiv::text::ChosenFileFolder folder(name);
    book.saveToFile(name);
}

void Export::exportClicked()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString()); // 应报
    ReportExport::write(report, ReportExport::Pdf, name); // 应报
    m_log.write(name);
}

// Dialogs that only pick a file to read: read-only, or their menus delete and rename files.
void Export::importClicked()
{
    const QString name = QFileDialog::getOpenFileName(this, QString(), QString()); // 应报
    QFileDialog dialog(this); // 应报
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
}

std::optional<QString> chooseFile(QWidget *parent, bool save)
{
    QFileDialog dialog(parent); // 应报
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen); // 应报
    return dialog.exec() == QDialog::Accepted ? std::optional<QString>(dialog.selectedFiles().value(0)) : std::nullopt;
}

void Export::importReadOnly()
{
    QFileDialog dialog(this);
    qiv::ui::makeReadOnlyChooser(dialog);
    const QString name = qiv::ui::chooseFileToRead(this, QString());
}
