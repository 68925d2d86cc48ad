/*
 * Paints the designer's small pictures in code and finds them by name. A lookup first tests the
 * two fixed names, then scans a table that ties each class name to a base drawing and a set of
 * marks. The base drawing is painted on a transparent square, and the frame and database marks go
 * over it. Nothing is cached, so each lookup paints a new image. Drawings with lettering use the
 * application font and therefore follow it. A separate step flattens a finished picture onto a
 * solid face colour.
 */
#include "designer/stage/DesignBitmaps.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qiv::designer {

namespace {

// Valid pixels run from 0 to 23. Most drawings use fixed coordinates for this size, so changing
// the constant alone resizes the canvas but not the shapes.
constexpr int kSide = 24;

// What a class's picture shows: a small drawing of the control itself.
enum class Picture {
    // Several classes can share one drawing: Edit serves TEdit, TDBEdit, TSeSkinEdit and
    // TSeSkinDBEdit, told apart by their marks. A new value needs its own case in drawPicture.
    Label, Button, BitBtn, SpeedButton, XPButton, ExplorerButton, Edit, EditButton, Currency, Combo, Memo,
    RichEdit, ListBox, CheckListBox, CheckBox, RadioButton, RadioGroup, Panel, ScrollBox, Splitter, Shape, Image,
    PaintBox, Animate, TreeView, ListView, PageControl, ToolBar, StatusBar, MediaPlayer, Ole, OutlookBar, Calendar,
    DateEdit, Grid, Navigator, CtrlGrid
};

// Marks drawn over the picture: a database cylinder for the data-aware classes, a lilac frame for
// the skinned ones, a second colour where two classes of one page would look alike.
enum Mark { Plain = 0, Data = 1, Skinned = 2, Second = 4 };

struct ClassPicture
{
    // Plain Latin-1 text in mixed case; designBitmap compares it without regard to case.
    const char *className;
    Picture picture;
    // An OR of Mark bits, hence int and not Mark. Skinned | Data gives 3 and draws both the frame
    // and the cylinder; Data | Second gives 5 and draws the cylinder over the variant drawing.
    int marks;
};

// One row per class of the palette's prototypes.
constexpr ClassPicture kClassPictures[] = {
    {"TLabel", Picture::Label, Plain},
    {"TButton", Picture::Button, Plain},
    {"TEdit", Picture::Edit, Plain},
    {"TComboBox", Picture::Combo, Plain},
    {"TMemo", Picture::Memo, Plain},
    {"TBitBtn", Picture::BitBtn, Plain},
    {"TSpeedButton", Picture::SpeedButton, Plain},
    {"TSplitter", Picture::Splitter, Plain},
    {"TAnimate", Picture::Animate, Plain},
    {"TWoxDBTreeView", Picture::TreeView, Data},
    {"TShape", Picture::Shape, Plain},
    {"TSQLDBTreeView", Picture::TreeView, Data | Second},
    {"TRadioButton", Picture::RadioButton, Plain},
    {"TListBox", Picture::ListBox, Plain},
    {"TImage", Picture::Image, Plain},
    {"TScrollBox", Picture::ScrollBox, Plain},
    {"TCheckListBox", Picture::CheckListBox, Plain},
    {"TPaintBox", Picture::PaintBox, Plain},
    {"TExplorerButton", Picture::ExplorerButton, Plain},
    {"TRadioGroup", Picture::RadioGroup, Plain},
    {"TSeSkinButton", Picture::Button, Skinned},
    {"TSeSkinCheckBox", Picture::CheckBox, Skinned},
    {"TSeSkinPanel", Picture::Panel, Skinned},
    {"TSeSkinComboBox", Picture::Combo, Skinned},
    {"TSeSkinEdit", Picture::Edit, Skinned},
    {"TSeSkinSpeedButton", Picture::SpeedButton, Skinned},
    {"TSeSkinDBEdit", Picture::Edit, Skinned | Data},
    {"TSeSkinDBComboBox", Picture::Combo, Skinned | Data},
    {"TSeSkinDBCheckBox", Picture::CheckBox, Skinned | Data},
    {"TmxXPButton", Picture::XPButton, Plain},
    {"TsncCurrencyEdit", Picture::Currency, Plain},
    {"TMediaPlayer", Picture::MediaPlayer, Plain},
    {"TOleContainer", Picture::Ole, Plain},
    {"TToolBar", Picture::ToolBar, Plain},
    {"TStatusBar", Picture::StatusBar, Plain},
    {"TPageControles", Picture::PageControl, Plain},
    {"TmxOutlookBar", Picture::OutlookBar, Plain},
    {"TListView", Picture::ListView, Plain},
    {"TAdvDateTimePanel", Picture::Calendar, Plain},
    {"TAdvDateTimeEdit", Picture::DateEdit, Plain},
    {"TTreeView", Picture::TreeView, Plain},
    {"TDBGridEh", Picture::Grid, Data},
    {"TDBNavigator", Picture::Navigator, Data},
    {"TDBText", Picture::Label, Data},
    {"TDBEdit", Picture::Edit, Data},
    {"TDBMemo", Picture::Memo, Data},
    {"TDBImage", Picture::Image, Data},
    {"TDBComboBox", Picture::Combo, Data},
    {"TDBCheckBox", Picture::CheckBox, Data},
    {"TBiDiDBNavigator", Picture::Navigator, Data | Second},
    {"TNewDBEdit", Picture::EditButton, Data},
    {"TNewDBImage", Picture::Image, Data | Second},
    {"TNewDBMemo", Picture::Memo, Data | Second},
    {"TAdvDBCheckBox", Picture::CheckBox, Data | Second},
    {"TQivDBGrid", Picture::Grid, Data | Second},
    {"TsncDBCurrencyEdit", Picture::Currency, Data},
    {"TDBCtrlGrid", Picture::CtrlGrid, Data},
    {"TDBLookupComboBox", Picture::Combo, Data | Second},
    {"TDBRichEdit", Picture::RichEdit, Data},
};

const QColor kInk(0x20, 0x20, 0x20);
const QColor kFace(0xE8, 0xE8, 0xE8);
const QColor kShade(0x80, 0x80, 0x80);
const QColor kField(Qt::white);
const QColor kBlue(0x30, 0x60, 0xC0);
const QColor kLightBlue(0xC8, 0xDC, 0xF8);
const QColor kGreen(0x20, 0x90, 0x40);
const QColor kSkin(0x90, 0x60, 0xC8);
// Takes the place of kBlue as the accent when a row carries Second.
const QColor kSecond(0xD0, 0x70, 0x10);

QImage blank()
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill is what makes the background transparent.
    image.fill(Qt::transparent);
    return image;
}

// A box of the given colours; the rectangle is inclusive, as a control's frame is drawn.
void box(QPainter &p, const QRect &r, const QColor &fill, const QColor &border)
{
    p.fillRect(r, fill);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one column and one row more than the rectangle's size,
    // so the size is cut by one to keep the border on the filled area. QRect(1, 6, 22, 12) fills
    // columns 1 to 22 and rows 6 to 17, and the border lands on exactly those edges.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// A raised face: light top-left edges, dark bottom-right ones.
void raised(QPainter &p, const QRect &r, const QColor &face)
{
    p.fillRect(r, face);
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The dark edges come second, so they take the two corners they share with the light ones,
    // bottom left and top right.
    p.setPen(kShade);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Lines standing for text, from the top of the rectangle down.
void textLines(QPainter &p, const QRect &r, int count, const QColor &colour = kInk)
{
    p.setPen(colour);
    for (int i = 0; i < count; ++i) {
        // Lines stand 3 pixels apart and every second one is 3 pixels shorter, like ragged text.
        // QRect(3, 5, 13, 15) with a count of 5 gives rows 5, 8, 11, 14 and 17, ending by turns at
        // column 15 and column 12. A line that would fall below the rectangle ends the loop.
        const int y = r.top() + i * 3;
        if (y > r.bottom())
            break;
        p.drawLine(r.left(), y, r.right() - (i % 2) * 3, y);
    }
}

// Leaves the painter with no pen and an ink brush, so a caller that draws on must set what it
// needs.
void downArrow(QPainter &p, QPoint centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygon({centre + QPoint(-3, -1), centre + QPoint(3, -1), centre + QPoint(0, 2)}));
}

void check(QPainter &p, const QRect &r, const QColor &colour)
{
    p.setPen(QPen(colour, 2));
    // The stroke goes from the left middle down to the bottom centre and up to the top right, one
    // pixel inside the rectangle. For QRect(4, 8, 7, 7) the points are (5, 11), (7, 13) and (9,
    // 9).
    p.drawPolyline(QPolygon({QPoint(r.left() + 1, r.center().y()), QPoint(r.center().x(), r.bottom() - 1),
                             QPoint(r.right() - 1, r.top() + 1)}));
}

void drawEdit(QPainter &p, int right)
{
    // The parameter is passed as a width, but as the box starts at column 1 it is also the last
    // column covered: 22 fills columns 1 to 22, and 15 leaves room for a button from column 16.
    box(p, QRect(1, 6, right, 12), kField, kShade);
    p.setPen(kInk);
    p.drawLine(4, 9, 4, 14);
    p.drawLine(3, 9, 5, 9);
    p.drawLine(3, 14, 5, 14);
}

// Cases work in absolute pixels on a fresh painter, and pen and brush settings carry over from one
// step to the next. A case that turns antialiasing on turns it off again before it ends, so the
// frame classPicture draws afterwards stays sharp.
void drawPicture(QPainter &p, Picture picture, bool second)
{
    const QColor accent = second ? kSecond : kBlue;
    // There is no default, so a value without a case would leave the picture blank.
    switch (picture) {
    case Picture::Label: {
        QFont f(QGuiApplication::font());
        // A pixel size, unlike a point size, keeps the letter at the same height whatever the
        // screen resolution.
        f.setPixelSize(17);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent);
        // The text rectangle is two rows short of the canvas, which moves the letter up from the
        // line at row 21.
        p.drawText(QRect(0, 0, kSide, kSide - 2), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(kInk);
        p.drawLine(4, 21, 19, 21);
        break;
    }
    case Picture::Button:
    case Picture::BitBtn:
        raised(p, QRect(1, 6, 22, 12), kFace);
        p.setPen(kInk);
        // Drawn without shrinking, this outline covers columns 0 to 23 and rows 5 to 18, one pixel
        // outside the raised face on all sides.
        p.drawRect(QRect(0, 5, 23, 13).adjusted(0, 0, 0, 0));
        if (picture == Picture::BitBtn) {
            check(p, QRect(4, 8, 7, 7), kGreen);
            textLines(p, QRect(13, 11, 7, 2), 1);
        } else {
            textLines(p, QRect(7, 11, 10, 2), 1);
        }
        break;
    case Picture::SpeedButton:
        raised(p, QRect(4, 4, 16, 16), kFace);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawPolygon(QPolygon({QPoint(13, 6), QPoint(8, 13), QPoint(12, 13), QPoint(10, 18), QPoint(16, 10),
                                QPoint(12, 10)}));
        break;
    case Picture::XPButton: {
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shine(0, 5, 0, 19);
        shine.setColorAt(0, Qt::white);
        shine.setColorAt(1, kLightBlue);
        p.setBrush(shine);
        p.setPen(QColor(0x00, 0x00, 0x80));
        // The half-pixel offsets put the pen on pixel centres: the edges at 1.5 and 22.5 fill
        // columns 1 and 22 instead of smearing over two columns each.
        p.drawRoundedRect(QRectF(1.5, 5.5, 21, 13), 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
        textLines(p, QRect(7, 12, 10, 2), 1);
        break;
    }
    case Picture::ExplorerButton:
        raised(p, QRect(2, 3, 20, 18), kFace);
        p.fillRect(QRect(5, 6, 8, 6), QColor(0xF0, 0xC8, 0x50));
        p.setPen(kShade);
        p.drawRect(QRect(5, 6, 8, 6).adjusted(0, 0, -1, -1));
        textLines(p, QRect(5, 15, 8, 2), 1);
        downArrow(p, QPoint(17, 10));
        break;
    case Picture::Edit:
        drawEdit(p, 22);
        break;
    case Picture::EditButton:
        // The field ends at column 15 and the button takes columns 16 to 22, with its three dots
        // at 17, 19 and 21 centred on it.
        drawEdit(p, 15);
        raised(p, QRect(16, 6, 7, 12), kFace);
        p.setPen(kInk);
        p.drawPoint(17, 14);
        p.drawPoint(19, 14);
        p.drawPoint(21, 14);
        break;
    case Picture::Currency: {
        box(p, QRect(1, 6, 22, 12), kField, kShade);
        QFont f(QGuiApplication::font());
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent);
        p.drawText(QRect(2, 6, 19, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("¥12"));
        break;
    }
    case Picture::Combo:
    case Picture::DateEdit:
        drawEdit(p, 22);
        // The button covers columns 16 to 21 and rows 7 to 16, just inside the field's border at
        // column 22 and rows 6 and 17.
        raised(p, QRect(16, 7, 6, 10), kFace);
        downArrow(p, QPoint(19, 12));
        if (picture == Picture::DateEdit) {
            p.fillRect(QRect(7, 9, 7, 6), kLightBlue);
            p.setPen(accent);
            p.drawRect(QRect(7, 9, 7, 6).adjusted(0, 0, -1, -1));
        } else if (second) {
            // A lookup: the value chosen from another table, shown selected.
            p.fillRect(QRect(7, 9, 8, 6), accent);
        }
        break;
    case Picture::Memo:
    case Picture::RichEdit:
        box(p, QRect(1, 2, 22, 20), kField, kShade);
        p.fillRect(QRect(18, 3, 4, 18), kFace);
        if (picture == Picture::RichEdit) {
            textLines(p, QRect(3, 5, 13, 15), 2, QColor(0xC0, 0x20, 0x20));
            // The first block has lines at rows 5 and 8, so starting at row 11 keeps the 3-pixel
            // spacing across the change of colour.
            textLines(p, QRect(3, 11, 13, 9), 3, accent);
        } else {
            textLines(p, QRect(3, 5, 13, 15), 5, second ? accent : kInk);
        }
        break;
    case Picture::ListBox:
    case Picture::CheckListBox:
        box(p, QRect(1, 2, 22, 20), kField, kShade);
        // The bar fills rows 9 to 12, which is where row 1 of the loop stands (5 + 1 * 4 = 9). It
        // must be painted before the items, and that item is drawn in white to show on it.
        p.fillRect(QRect(2, 9, 20, 4), accent);
        for (int row = 0; row < 4; ++row) {
            const int y = 5 + row * 4;
            if (picture == Picture::CheckListBox) {
                p.setPen(kInk);
                // The outline covers 4 by 4 pixels, the same as the row step, so the boxes stack
                // without overlapping: rows 4 to 7, then 8 to 11.
                p.drawRect(QRect(3, y - 1, 3, 3));
                textLines(p, QRect(8, y, 12, 1), 1, row == 1 ? QColor(Qt::white) : kInk);
            } else {
                textLines(p, QRect(4, y, 15, 1), 1, row == 1 ? QColor(Qt::white) : kInk);
            }
        }
        break;
    case Picture::CheckBox:
        box(p, QRect(2, 6, 11, 11), kField, kInk);
        check(p, QRect(3, 7, 9, 9), accent);
        textLines(p, QRect(15, 11, 7, 2), 1);
        break;
    case Picture::RadioButton:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kInk);
        p.setBrush(kField);
        p.drawEllipse(QRectF(2.5, 6.5, 10, 10));
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        // The dot has the same centre as the ring, (7.5, 11.5), and the caption at row 11 lines up
        // with both.
        p.drawEllipse(QRectF(5.5, 9.5, 4, 4));
        p.setRenderHint(QPainter::Antialiasing, false);
        textLines(p, QRect(15, 11, 7, 2), 1);
        break;
    case Picture::RadioGroup:
        p.setPen(kShade);
        p.drawRect(QRect(1, 3, 21, 19));
        p.setRenderHint(QPainter::Antialiasing);
        for (int row = 0; row < 2; ++row) {
            const qreal y = 7.5 + row * 7;
            p.setPen(kInk);
            p.setBrush(kField);
            p.drawEllipse(QRectF(4.5, y, 6, 6));
            // The first button is shown chosen. Its ring starts at 7.5 and the second at 14.5,
            // which puts their centres level with the captions at rows 10 and 17.
            if (row == 0) {
                p.setBrush(accent);
                p.setPen(Qt::NoPen);
                p.drawEllipse(QRectF(6.5, y + 2, 2, 2));
            }
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        textLines(p, QRect(13, 10, 6, 1), 1);
        textLines(p, QRect(13, 17, 6, 1), 1);
        break;
    case Picture::Panel:
        raised(p, QRect(1, 3, 22, 18), kFace);
        p.setPen(kShade);
        // No brush has been set here, so the inner outline is hollow and the face shows through.
        // It keeps 3 pixels from the outer edge on each side.
        p.drawRect(QRect(4, 6, 15, 11));
        break;
    case Picture::ScrollBox:
        box(p, QRect(1, 1, 22, 22), kFace, kShade);
        // The tracks stop at row 16 and column 16, which leaves the corner between them in the
        // face colour, as where two scroll bars meet.
        p.fillRect(QRect(18, 2, 4, 15), QColor(0xC8, 0xC8, 0xC8));
        p.fillRect(QRect(2, 18, 15, 4), QColor(0xC8, 0xC8, 0xC8));
        p.fillRect(QRect(18, 5, 4, 5), kShade);
        p.fillRect(QRect(5, 18, 5, 4), kShade);
        p.setPen(kShade);
        p.drawRect(QRect(4, 4, 9, 7));
        break;
    case Picture::Splitter:
        box(p, QRect(1, 3, 9, 18), kField, kShade);
        box(p, QRect(14, 3, 9, 18), kField, kShade);
        // The band fills columns 10 to 13, the gap between the panes that end at 9 and start at
        // 14; the grip dots sit on its two middle columns.
        p.fillRect(QRect(10, 3, 4, 18), kFace);
        p.setPen(kInk);
        for (int y = 9; y <= 15; y += 3) {
            p.drawPoint(11, y);
            p.drawPoint(12, y);
        }
        break;
    case Picture::Shape:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kInk);
        p.setBrush(QColor(0xF0, 0xC8, 0x50));
        p.drawRect(QRectF(2.5, 2.5, 12, 12));
        // The circle is painted after the square and covers its lower right part, from 9.5 to 14.5
        // both ways.
        p.setBrush(accent);
        p.drawEllipse(QRectF(9.5, 9.5, 12, 12));
        p.setRenderHint(QPainter::Antialiasing, false);
        break;
    case Picture::Image:
        box(p, QRect(1, 3, 22, 18), QColor(0xD8, 0xEC, 0xFF), kShade);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xC0, 0x20));
        p.drawEllipse(QRect(15, 5, 5, 5));
        // The hill picks its colour directly and not through the accent, so the usual picture has
        // a green hill and not a blue one.
        p.setBrush(second ? kSecond : kGreen);
        p.drawPolygon(QPolygon({QPoint(2, 19), QPoint(9, 9), QPoint(14, 15), QPoint(17, 12), QPoint(22, 19)}));
        break;
    case Picture::PaintBox:
        p.setPen(QPen(kShade, 1, Qt::DashLine));
        p.drawRect(QRect(1, 3, 21, 17));
        p.setRenderHint(QPainter::Antialiasing);
        // Setting a whole new pen also drops the dash style used for the frame.
        p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(QPolygon({QPoint(5, 16), QPoint(9, 8), QPoint(13, 14), QPoint(18, 6)}));
        p.setRenderHint(QPainter::Antialiasing, false);
        break;
    case Picture::Animate:
        p.fillRect(QRect(2, 4, 20, 16), kInk);
        // The holes start at columns 3, 7, 11, 15 and 19; the last ends at 20, inside the film's
        // last column, 21.
        for (int x = 3; x < 22; x += 4) {
            p.fillRect(QRect(x, 5, 2, 2), Qt::white);
            p.fillRect(QRect(x, 17, 2, 2), Qt::white);
        }
        p.fillRect(QRect(4, 8, 7, 8), kLightBlue);
        p.fillRect(QRect(13, 8, 7, 8), kLightBlue);
        break;
    case Picture::TreeView:
        box(p, QRect(1, 1, 22, 22), kField, kShade);
        p.setPen(QPen(kShade, 1, Qt::DotLine));
        p.drawLine(5, 7, 5, 18);
        p.drawLine(5, 12, 9, 12);
        p.drawLine(5, 18, 9, 18);
        // The nodes are painted after the dotted lines and hide the ends that run into them. The
        // branches at rows 12 and 18 meet the child nodes, which fill rows 10 to 13 and 16 to 19.
        p.fillRect(QRect(3, 4, 5, 4), accent);
        p.fillRect(QRect(10, 10, 5, 4), accent);
        p.fillRect(QRect(10, 16, 5, 4), accent);
        textLines(p, QRect(10, 6, 9, 1), 1);
        break;
    case Picture::ListView:
        box(p, QRect(1, 1, 22, 22), kField, kShade);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Icons start at columns 4, 10 and 16 and rows 4 and 13. The caption lies two rows
                // below the icon's last row and starts one column to its left: the first icon ends
                // at row 7, so its caption is at row 9 from column 3 to 7.
                const QRect icon(4 + col * 6, 4 + row * 9, 4, 4);
                p.fillRect(icon, accent);
                textLines(p, QRect(icon.left() - 1, icon.bottom() + 2, 5, 1), 1);
            }
        }
        break;
    case Picture::PageControl:
        p.fillRect(QRect(1, 7, 22, 15), kFace);
        p.setPen(kShade);
        p.drawRect(QRect(1, 7, 21, 14));
        // The front tab starts at row 3 and the one behind at row 4. Both reach row 7, the page's
        // top border, so the page has to be drawn first.
        raised(p, QRect(2, 3, 8, 5), kFace);
        p.fillRect(QRect(11, 4, 7, 3), QColor(0xC8, 0xC8, 0xC8));
        p.setPen(kShade);
        p.drawRect(QRect(11, 4, 6, 3));
        textLines(p, QRect(4, 11, 15, 8), 3, kShade);
        break;
    case Picture::ToolBar:
        p.fillRect(QRect(0, 7, 24, 10), kFace);
        p.setPen(kShade);
        p.drawLine(0, 16, 23, 16);
        // Buttons start at columns 2, 9 and 16. They are 6 wide in steps of 7, which leaves one
        // column of the bar between them.
        for (int x = 2; x < 22; x += 7) {
            raised(p, QRect(x, 8, 6, 7), kFace);
            p.fillRect(QRect(x + 2, 10, 2, 3), accent);
        }
        break;
    case Picture::StatusBar:
        box(p, QRect(1, 2, 22, 20), kField, kShade);
        p.fillRect(QRect(2, 16, 20, 5), kFace);
        p.setPen(kShade);
        p.drawLine(2, 16, 21, 16);
        // The dividers at columns 11 and 17 split the bar into three panels; the text stays in the
        // first.
        p.drawLine(11, 17, 11, 20);
        p.drawLine(17, 17, 17, 20);
        textLines(p, QRect(3, 18, 6, 1), 1);
        break;
    case Picture::MediaPlayer:
        // The three faces touch, at columns 1 to 7, 8 to 14 and 15 to 21. The triangle, the two
        // bars and the red square each stay within their own face.
        for (int i = 0; i < 3; ++i)
            raised(p, QRect(1 + i * 7, 7, 7, 10), kFace);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygon({QPoint(3, 9), QPoint(6, 12), QPoint(3, 15)}));
        p.fillRect(QRect(10, 9, 2, 6), kInk);
        p.fillRect(QRect(13, 9, 1, 6), kInk);
        p.fillRect(QRect(17, 10, 4, 4), QColor(0xC0, 0x20, 0x20));
        break;
    case Picture::Ole:
        box(p, QRect(3, 1, 14, 18), kField, kShade);
        textLines(p, QRect(5, 4, 9, 8), 3);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(accent, 2));
        // Without a brush the rings are hollow, so the page shows through and their overlap
        // between x 15 and 17 reads as a link.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(11, 13, 6, 6));
        p.drawEllipse(QRectF(15, 16, 6, 6));
        p.setRenderHint(QPainter::Antialiasing, false);
        break;
    case Picture::OutlookBar:
        p.fillRect(QRect(4, 1, 16, 22), kShade);
        raised(p, QRect(4, 1, 16, 4), kFace);
        for (int y = 7; y < 22; y += 7) {
            p.fillRect(QRect(9, y, 6, 4), kLightBlue);
            textLines(p, QRect(8, y + 5, 8, 1), 1, Qt::white);
        }
        break;
    case Picture::Calendar:
        box(p, QRect(2, 2, 20, 20), kField, kShade);
        p.fillRect(QRect(3, 3, 18, 4), accent);
        // Days are laid out in steps of 4 columns and 3 rows. The marked one, row 2 and column 3,
        // lands at (16, 15).
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 5; ++col)
                p.fillRect(QRect(4 + col * 4, 9 + row * 3, 2, 1), row == 2 && col == 3 ? kSecond : kInk);
        }
        break;
    case Picture::Grid:
        box(p, QRect(1, 2, 22, 20), kField, kShade);
        p.fillRect(QRect(2, 3, 20, 4), second ? kLightBlue : kFace);
        p.fillRect(QRect(2, 7, 4, 14), kFace);
        p.setPen(QColor(0xB0, 0xB0, 0xB0));
        for (int y = 7; y < 22; y += 4)
            p.drawLine(2, y, 21, y);
        for (int x = 6; x < 22; x += 6)
            p.drawLine(x, 3, x, 20);
        // The filled cell fits between the grid lines: columns 7 to 11 lie between the lines at 6
        // and 12, and rows 12 to 14 between those at 11 and 15. Changing a line step means moving
        // this rectangle too.
        p.fillRect(QRect(7, 12, 5, 3), accent);
        break;
    case Picture::Navigator: {
        raised(p, QRect(0, 6, 24, 12), kFace);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // First, prior, next, last; the mirrored navigator runs the other way.
        const auto arrow = [&](int x, bool right) {
            if (right)
                p.drawPolygon(QPolygon({QPoint(x, 9), QPoint(x + 3, 12), QPoint(x, 15)}));
            else
                p.drawPolygon(QPolygon({QPoint(x + 3, 9), QPoint(x, 12), QPoint(x + 3, 15)}));
        };
        // An arrow covers x to x + 3, and the outer ones have a bar beside their tip. Normally the
        // first points left with its tip at 3 and the bar at 2, and the last points right with its
        // tip at 21 and the bar at 22. Mirrored, the tips are at 6 and 18, so the bars move to 7
        // and 17.
        arrow(3, second);
        p.fillRect(QRect(second ? 7 : 2, 9, 1, 7), kInk);
        arrow(8, second);
        arrow(13, !second);
        arrow(18, !second);
        p.fillRect(QRect(second ? 17 : 22, 9, 1, 7), kInk);
        break;
    }
    case Picture::CtrlGrid:
        for (int row = 0; row < 3; ++row) {
            // Three panels of 7 rows start at rows 1, 8 and 15. The first has another colour, to
            // stand out as the current record.
            raised(p, QRect(2, 1 + row * 7, 20, 7), row == 0 ? kLightBlue : kFace);
            p.fillRect(QRect(5, 3 + row * 7, 13, 3), kField);
            p.setPen(kShade);
            p.drawRect(QRect(5, 3 + row * 7, 12, 2));
        }
        break;
    }
}

// The database cylinder in the lower right corner.
void dataMark(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body(0xF0, 0xC0, 0x30);
    const QColor edge(0x80, 0x58, 0x00);
    p.setPen(edge);
    p.setBrush(body);
    QPainterPath can;
    can.moveTo(16.5, 17.5);
    can.lineTo(16.5, 21.5);
    // Qt measures angles counter-clockwise from the right, so a sweep of 180 from 180 runs from
    // the left side through the bottom to the right side, ending at (23, 21.5). The path stays
    // open at the top, where no line is wanted.
    can.arcTo(QRectF(16.5, 20, 6.5, 3), 180, 180);
    can.lineTo(23, 17.5);
    p.drawPath(can);
    // The lid is drawn last, centred at y 17.5 where both sides end, so it covers the open top of
    // the body.
    p.drawEllipse(QRectF(16.5, 16, 6.5, 3));
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The order of painting matters: the frame goes over the drawing, and the cylinder goes over the
// frame, whose right and bottom edges it may touch. A row with both marks, such as TSeSkinDBEdit,
// shows both.
QImage classPicture(const ClassPicture &row)
{
    QImage image = blank();
    QPainter p(&image);
    drawPicture(p, row.picture, row.marks & Second);
    if (row.marks & Skinned) {
        p.setPen(kSkin);
        p.setBrush(Qt::NoBrush);
        // A size of 23 makes the outline cover columns and rows 0 to 23, the very edge of the
        // canvas.
        p.drawRect(QRect(0, 0, 23, 23));
    }
    if (row.marks & Data)
        dataMark(p);
    return image;
}

QImage unknownBitmap()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(QColor(0xEE, 0xEE, 0xEE));
    // The inset of 1.5 and the size of 21 put the edges at 1.5 and 22.5, on pixel centres, leaving
    // a one-pixel transparent margin.
    p.drawRoundedRect(QRectF(1.5, 1.5, kSide - 3, kSide - 3), 3, 3);
    QFont f(QGuiApplication::font());
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

QImage arrowBitmap()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(7, 3);
    arrow.lineTo(7, 19);
    arrow.lineTo(11, 15);
    arrow.lineTo(14, 21);
    arrow.lineTo(16, 20);
    arrow.lineTo(13, 14);
    arrow.lineTo(18, 14);
    // Closing the path joins the last point (18, 14) to the tip at (7, 3), so the black outline
    // has no gap.
    arrow.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return image;
}

} // namespace

QImage designBitmap(const QString &name)
{
    // The upper-case copy lets the two fixed names be compared directly. They are tested before
    // the table, so a class row with either name would never be reached.
    const QString key = name.toUpper();
    if (key == QLatin1String("ARROWBUTTON"))
        return arrowBitmap();
    if (key == QLatin1String("TCOMPONENT"))
        return unknownBitmap();
    for (const ClassPicture &row : kClassPictures) {
        if (QLatin1String(row.className).compare(key, Qt::CaseInsensitive) == 0)
            return classPicture(row);
    }
    return QImage();
}

QStringList designBitmapClasses()
{
    QStringList names;
    // Table order is kept, and the two fixed names are left out because they are not rows of the
    // table.
    for (const ClassPicture &row : kClassPictures)
        names << QString::fromLatin1(row.className);
    return names;
}

QImage glyphOnFace(const QImage &bitmap, const QColor &face)
{
    // A null image has no pixels to paint on, so an unknown name's result passes through as null.
    if (bitmap.isNull())
        return QImage();
    QImage glyph(bitmap.size(), QImage::Format_RGB32);
    // The fill must come before the drawing: transparent pixels keep the face colour and
    // half-transparent edges blend with it. The colour is then part of the glyph, so another face
    // colour needs a new call with the original bitmap.
    glyph.fill(face);
    QPainter p(&glyph);
    p.drawImage(0, 0, bitmap);
    return glyph;
}

} // namespace qiv::designer
