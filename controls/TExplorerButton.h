#pragma once

#include "controls/VclControl.h"

#include <QtWidgets/QToolButton>

// The explorer-style button of navigation pages: a caption under an optional glyph, drawn flat
// until the mouse is over it, with an optional drop-down mark. A click runs its OnClick; what it
// leads to is the page's scripts' business.
class TExplorerButton : public QToolButton, public qiv::controls::VclControl<TExplorerButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Down READ isDown WRITE setDown)
    Q_PROPERTY(int DropDownStyle READ DropDownStyle WRITE SetDropDownStyle)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)
    Q_PROPERTY(int ShadingType READ ShadingType WRITE SetShadingType)

public:
    // The option bits in the order of the inspector's option dialog.
    enum Option { boMonoDisplay = 1, boIconOnly = 2, boPopupMark = 4, boShowBevel = 8, boShowDownPattern = 16,
                  boTransparent = 32, boWordWrap = 64, boNoDepress = 128 };

    Q_INVOKABLE explicit TExplorerButton(QWidget *parent = nullptr);

    // 0 none, 1 the explorer's drop-down part, 2 a separate arrow.
    int DropDownStyle() const { return m_dropDownStyle; }
    void SetDropDownStyle(int Value);
    int Options() const { return m_options; }
    void SetOptions(int Value);
    // 0 light, 1 dark shading of a disabled glyph; kept for the stream.
    int ShadingType() const { return m_shadingType; }
    void SetShadingType(int Value) { m_shadingType = Value; }

    QSize sizeHint() const override;

private:
    void applyLook();

    int m_dropDownStyle = 0;
    int m_options = 0;
    int m_shadingType = 0;
};
