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
    Q_PROPERTY(TExplorerButtonDropDownStyle DropDownStyle READ DropDownStyle WRITE SetDropDownStyle)
    Q_PROPERTY(TExplorerButtonOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(int ShadingType READ ShadingType WRITE SetShadingType)

public:
    enum TExplorerButtonDropDownStyle { ddsIE, ddsExplorer };
    Q_ENUM(TExplorerButtonDropDownStyle)
    // The option bits in the order of the inspector's option dialog.
    enum TExplorerButtonOption { boMonoDisplay = 1, boIconOnly = 2, boPopupMark = 4, boShowBevel = 8, boShowDownPattern = 16,
                                 boTransparent = 32, boWordWrap = 64, boNoDepress = 128 };
    Q_DECLARE_FLAGS(TExplorerButtonOptions, TExplorerButtonOption)
    Q_FLAG(TExplorerButtonOptions)

    Q_INVOKABLE explicit TExplorerButton(QWidget *parent = nullptr);

    TExplorerButtonDropDownStyle DropDownStyle() const { return m_dropDownStyle; }
    void SetDropDownStyle(TExplorerButtonDropDownStyle Value);
    TExplorerButtonOptions Options() const { return m_options; }
    void SetOptions(TExplorerButtonOptions Value);
    // 0 light, 1 dark shading of a disabled glyph; kept for the stream.
    int ShadingType() const { return m_shadingType; }
    void SetShadingType(int Value) { m_shadingType = Value; }

    QSize sizeHint() const override;

private:
    void applyLook();

    TExplorerButtonDropDownStyle m_dropDownStyle = ddsIE;
    TExplorerButtonOptions m_options;
    int m_shadingType = 0;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TExplorerButton::TExplorerButtonOptions)
