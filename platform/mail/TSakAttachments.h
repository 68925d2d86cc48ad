#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <cstddef>
#include <initializer_list>
#include <iterator>

// One file attached to a message: the name shown, the full path it was taken from (empty for an
// attachment that came with received mail) and its content.
struct TSakAttachment
{
    QString FileName;
    QString UNCFileName;
    bool Base64EncodeCancel = false;
    QByteArray BodyBin;
    QString BodyEncoded;

    bool operator==(const TSakAttachment &) const = default;
};

// The attachments of a message, packed one after the other in a single array: a message of two
// hundred thousand parts of a few bytes holds about those bytes and its names, not an object of a
// hundred bytes and two allocations for each. A content of a page or more is kept as an array of
// its own and handed out shared, never copied; smaller ones are copied out when read. Read by
// index or in order; an attachment is read as a value, so one is changed by building the list
// again. Copies share their arrays until one of them appends.
class TSakAttachments
{
public:
    // Walks the attachments in order, each read as a value.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TSakAttachment;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TSakAttachment;

        TSakAttachment operator*() const { return m_list->read(m_at, nullptr); }
        const_iterator &operator++();
        const_iterator operator++(int);
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        friend class TSakAttachments;
        const_iterator(const TSakAttachments *list, qsizetype index, qsizetype at) : m_list(list), m_index(index), m_at(at) {}

        const TSakAttachments *m_list = nullptr;
        qsizetype m_index = 0;
        qsizetype m_at = 0;
    };

    TSakAttachments() = default;
    TSakAttachments(std::initializer_list<TSakAttachment> attachments);
    TSakAttachments(const QList<TSakAttachment> &attachments);

    qsizetype size() const { return m_count; }
    qsizetype count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // index must lie in the list.
    TSakAttachment at(qsizetype index) const;
    TSakAttachment operator[](qsizetype index) const { return at(index); }
    // A new attachment where index lies outside the list.
    TSakAttachment value(qsizetype index) const;
    void append(const TSakAttachment &attachment);
    // Those from pos on, length of them (all when negative).
    TSakAttachments mid(qsizetype pos, qsizetype length = -1) const;
    QList<TSakAttachment> toList() const;
    // Room for records of about bytes before they are appended, so that the array is not grown
    // and copied on the way (what is not used is never touched, and squeeze gives it back).
    void reserve(qsizetype bytes);
    // Gives back what the arrays hold beyond their content, once nothing more is appended.
    void squeeze();

    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, m_count, m_records.size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    bool operator==(const TSakAttachments &other) const;

private:
    // Where the record of the attachment at index begins.
    qsizetype recordOf(qsizetype index) const;
    // The attachment whose record begins at at; next, when given, receives where the following one begins.
    TSakAttachment read(qsizetype at, qsizetype *next) const;
    qsizetype skip(qsizetype at) const;

    // The records back to back: a byte of flags, then each field present as its length and its
    // bytes (texts as UTF-16), a content of a page or more as its number in m_contents.
    QByteArray m_records;
    // Where every kMarkEvery-th record begins, so that an attachment is found by index in a few steps.
    QList<qsizetype> m_marks;
    QList<QByteArray> m_contents;
    qsizetype m_count = 0;
};
