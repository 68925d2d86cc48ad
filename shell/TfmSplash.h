#pragma once

#include <QtWidgets/QWidget>

// The start screen shown while the settings are read; sized by its client width and height.
class TfmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfmSplash(QWidget *parent = nullptr);

    void SetClientHeight(int height);
    void SetClientWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;
};
