#pragma once

#include "platform/vcl/TReader.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

namespace qiv::vcl {

// The filer objects a script makes over one of its streams, to hand a cell or event list its
// Store or Load: a reader or writer of filer values at the stream's position. The stream stays the
// script's; once it is freed, every use of the filer raises EStreamError instead of touching it.
class FilerObject : public QObject
{
    Q_OBJECT

public:
    TStream *stream() const;

    QObject *Ancestor() const { return m_ancestor; }
    void SetAncestor(QObject *Value) { m_ancestor = Value; }
    bool IgnoreChildren() const { return m_ignoreChildren; }
    void SetIgnoreChildren(bool Value) { m_ignoreChildren = Value; }
    virtual QObject *Root() const = 0;
    virtual void SetRoot(QObject *Value) = 0;
    QObject *LookupRoot() const { return Root(); }
    // Reads and writes go straight to the stream; there is no buffer to flush.
    void FlushBuffer() const { stream(); }

protected:
    FilerObject(TStream *Stream, QObject *parent);

private:
    QPointer<TStream> m_stream;
    QPointer<QObject> m_ancestor;
    bool m_ignoreChildren = false;
};

class ReaderObject : public FilerObject
{
    Q_OBJECT

public:
    explicit ReaderObject(TStream *Stream, QObject *parent = nullptr);

    TReader &reader() const;
    QObject *Root() const override { return m_reader->Root(); }
    void SetRoot(QObject *Value) override { m_reader->SetRoot(Value); }

private:
    std::unique_ptr<TReader> m_reader;
};

class WriterObject : public FilerObject
{
    Q_OBJECT

public:
    explicit WriterObject(TStream *Stream, QObject *parent = nullptr);

    TWriter &writer() const;
    QObject *Root() const override { return m_writer->Root(); }
    void SetRoot(QObject *Value) override { m_writer->SetRoot(Value); }
    QObject *RootAncestor() const { return m_rootAncestor; }
    void SetRootAncestor(QObject *Value) { m_rootAncestor = Value; }

private:
    std::unique_ptr<TWriter> m_writer;
    QPointer<QObject> m_rootAncestor;
};

} // namespace qiv::vcl
