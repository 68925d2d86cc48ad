#pragma once

#include "platform/widgets/db/GridTypes.h"
#include "platform/vcl/DefinedProperties.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>

#include <functional>

class QIODevice;

class TColumn;
class TDBGrid;
class TDBGridColumns;
class TField;

// The title of one grid column: caption, alignment, colour and font. A title without a caption
// of its own shows the field's display label; without a font of its own it uses the grid's TitleFont.
class TColumnTitle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(DBGrids::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    // 0 none, 1 down, 2 up: kept by the grid, which shows it where it has sort markers.
    Q_PROPERTY(int SortMarker READ SortMarker WRITE SetSortMarker)

public:
    explicit TColumnTitle(TColumn *column);

    TColumn *Column() const { return m_column; }
    QString Caption() const;
    void SetCaption(const QString &value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    int Color() const;
    void SetColor(int value);
    QFont Font() const;
    void SetFont(const QFont &value);
    int SortMarker() const;
    void SetSortMarker(int value);
    // Whether the title has a font of its own rather than the grid's TitleFont.
    bool fontAssigned() const { return m_fontAssigned; }
    bool captionAssigned() const { return m_captionAssigned; }
    bool colorAssigned() const { return m_colorAssigned; }
    void Assign(const TColumnTitle *source);
    // Back to what the field and the grid give: no caption, colour or font of its own.
    void RestoreDefaults();

private:
    TColumn *m_column;
    QString m_caption;
    QFont m_font;
    int m_color = 0;
    TAlignment m_alignment = taLeftJustify;
    bool m_captionAssigned = false;
    bool m_fontAssigned = false;
    bool m_colorAssigned = false;
};

// One column of a database grid: the field it shows by name, its width, alignment, colours, font,
// pick list and title. Columns the grid makes from the dataset's fields follow them; columns made
// by Add are kept as they are (the grid's columns are then customized).
class TColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(DBGrids::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QStringList PickList READ PickList WRITE SetPickList)
    Q_PROPERTY(DBGrids::TColumnButtonStyle ButtonStyle READ ButtonStyle WRITE SetButtonStyle)
    Q_PROPERTY(TColumnTitle *Title READ Title)
    Q_PROPERTY(int Index READ Index WRITE SetIndex STORED false)

public:
    Q_INVOKABLE explicit TColumn(TDBGridColumns *collection = nullptr);
    ~TColumn() override;

    TDBGridColumns *Collection() const { return m_collection; }
    TDBGrid *Grid() const;
    int Index() const;
    void SetIndex(int value);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &value);
    // The field of the grid's dataset of that name; nullptr when the grid shows no dataset or it has
    // no such field.
    TField *Field() const;
    QString DisplayName() const;
    int Width() const;
    void SetWidth(int value);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    int Color() const;
    void SetColor(int value);
    QFont Font() const;
    void SetFont(const QFont &value);
    bool fontAssigned() const { return m_fontAssigned; }
    bool colorAssigned() const { return m_colorAssigned; }
    bool widthAssigned() const { return m_width >= 0; }
    bool alignmentAssigned() const { return m_alignmentAssigned; }
    // The width a column of this kind takes for the one asked (a subclass bounds it).
    virtual int boundedWidth(int value) const { return value; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    bool Showing() const { return m_visible; }
    QStringList PickList() const { return m_pickList; }
    void SetPickList(const QStringList &value) { m_pickList = value; }
    TColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TColumnButtonStyle value) { m_buttonStyle = value; }
    TColumnTitle *Title() const { return m_title; }
    // Made by the user (kept) rather than from the dataset's fields.
    bool IsStored() const { return m_stored; }
    void setStored(bool value) { m_stored = value; }

    virtual void Assign(TColumn *Source);
    // Back to what the field and the grid give: width, alignment, colour, font and title.
    void RestoreDefaults();

protected:
    friend class TColumnTitle;
    friend class TDBGridColumns;
    void changed();

private:
    TDBGridColumns *m_collection;
    TColumnTitle *m_title;
    QString m_fieldName;
    QStringList m_pickList;
    QFont m_font;
    int m_width = -1; // -1: from the field's display width
    int m_color = 0;
    TAlignment m_alignment = taLeftJustify;
    TColumnButtonStyle m_buttonStyle = cbsAuto;
    bool m_alignmentAssigned = false;
    bool m_colorAssigned = false;
    bool m_fontAssigned = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_stored = true;
};

// The columns of a database grid, of one item class (TColumn unless the grid chooses another).
// A change of any column tells the grid (Update), which lays itself out again.
class TDBGridColumns : public QObject, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    Q_PROPERTY(DBGrids::TDBGridColumnsState State READ State WRITE SetState)

public:
    using ItemFactory = std::function<TColumn *(TDBGridColumns *)>;

    TDBGridColumns(TDBGrid *grid, ItemFactory factory);
    ~TDBGridColumns() override;

    TDBGrid *Grid() const { return m_grid; }
    int Count() const { return int(m_items.size()); }
    TColumn *Items(int index) const;
    TColumn *operator[](int index) const { return Items(index); }
    const QList<TColumn *> &items() const { return m_items; }
    TColumn *Add();
    // Appends a column made for this collection (a script's TColumn.Create(Collection)).
    void adopt(TColumn *column);
    void Clear();
    void Delete(int index);
    int IndexOf(const TColumn *column) const { return int(m_items.indexOf(const_cast<TColumn *>(column))); }
    void Move(int from, int to);
    // csCustomized when any column was made by the user.
    TDBGridColumnsState State() const;
    void SetState(TDBGridColumnsState value);
    // Makes one column per visible field of the grid's dataset (not stored).
    void RebuildColumns();
    // Every column back to its field's and the grid's defaults.
    void RestoreDefaults();
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    void setItemFactory(ItemFactory factory) { m_factory = std::move(factory); }
    // Replaces the columns with copies of the source's.
    virtual void Assign(const TDBGridColumns *source);

    // A column changed (nullptr: the collection changed); tells the grid.
    virtual void Update(TColumn *Item);

    // Columns the designer or a script made (csCustomized) are stored as the collection "Columns",
    // once one of them names a field; the ones made from the dataset's fields are made again and
    // not stored.
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;

    // Every column with its settings in the program's component stream ("TPF0" and the
    // collection), and back: a stream that is not whole leaves the columns as they were and
    // raises EReadError.
    void SaveToStream(QIODevice *stream) const;
    void LoadFromStream(QIODevice *stream);
    void SaveToFile(const QString &fileName) const;
    void LoadFromFile(const QString &fileName);

private:
    friend class TColumn;

    TDBGrid *m_grid;
    ItemFactory m_factory;
    QList<TColumn *> m_items;
    int m_updateCount = 0;
    bool m_pendingUpdate = false;
};
