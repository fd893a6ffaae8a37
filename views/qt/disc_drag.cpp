/*
 * Packs a dragged disc into bytes under the disc MIME type and unpacks it again, runs the modal
 * drag out of a source view, and after the drop turns the target's result into one view hint
 * broadcast to every view. Views take part by carrying the properties SetDragIdentity sets; the
 * view dropped on must leave its result property before RunDiscDrag returns, because
 * BroadcastDiscDrop reads it right after. IsDropForMdDiscView judges a drag from its MIME data
 * alone.
 */
#include "views/qt/disc_drag.h"

#include <QDataStream>
#include <QIODevice>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

#include "units/deck_host.h"
#include "views/disc_list_model.h"
#include "views/view_hints.h"

// The fields go out as two unsigned 32-bit values and a signed 32-bit disc, in that order;
// DecodeDiscDrag reads the same order, so the two must change together.
QByteArray EncodeDiscDrag(const CDiscDrag& drag) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(drag.dwSourceKind) << quint32(drag.dwSourceView) << qint32(drag.nDisc);
    return bytes;
}

bool DecodeDiscDrag(const QByteArray& bytes, CDiscDrag& drag) {
    QDataStream in(bytes);
    quint32 kind = 0, view = 0;
    qint32 disc = 0;
    in >> kind >> view >> disc;
    // A short or damaged payload leaves the stream status not Ok; a disc outside 1..300 is refused
    // too, and on any false return `drag` is left as it was.
    if (in.status() != QDataStream::Ok || disc < 1 || disc > 300) return false;
    drag = {kind, view, disc};
    return true;
}

void SetDragIdentity(QWidget* view, uint32_t viewId, uint32_t deckKind) {
    view->setProperty(kPropView, viewId);
    view->setProperty(kPropDeck, deckKind);
}

QWidget* RunDiscDrag(QWidget* source, const CDiscDrag& drag, const QPixmap& picture) {
    auto* mime = new QMimeData;
    // The drag takes ownership of the QMimeData, so it is not deleted here.
    mime->setData(QString::fromLatin1(kDiscDragMime), EncodeDiscDrag(drag));
    QDrag qdrag(source);
    qdrag.setMimeData(mime);
    if (!picture.isNull()) qdrag.setPixmap(picture);
    // exec blocks until the drop or cancel; IgnoreAction means no view accepted it, so there is no
    // target to report.
    if (qdrag.exec(Qt::CopyAction) == Qt::IgnoreAction) return nullptr;
    return qobject_cast<QWidget*>(qdrag.target());
}

bool BroadcastDiscDrop(CViewHints& hints, int sender, const CDiscDrag& drag, QObject* target) {
    // The drop lands on a child of a view (its viewport): the view is the first one named.
    while (target && !target->property(kPropView).isValid()) target = target->parent();
    if (!target) return false;
    // A target without the drop-result property reads as 0 through toInt, the same as a view that
    // took nothing; an empty result from DiscDropHint means the drop does nothing.
    const auto hint = disclist::DiscDropHint(drag.dwSourceKind, drag.nDisc, target->property(kPropView).toUInt(),
                                             target->property(kPropDeck).toUInt(),
                                             target->property(kPropDropResult).toInt());
    if (!hint) return false;
    hints.UpdateAllViews(sender, *hint);
    return true;
}

// A disc that decodes is taken only when it comes from a deck other than the MD; other drags are
// taken only by their format prefix.
bool IsDropForMdDiscView(const QMimeData* mime) {
    if (!mime) return false;
    if (mime->hasFormat(QString::fromLatin1(kDiscDragMime))) {
        CDiscDrag drag;
        return DecodeDiscDrag(mime->data(QString::fromLatin1(kDiscDragMime)), drag) && drag.dwSourceKind != kKindMd;
    }
    // Tracks of the other lists: the source decides what the drop does.
    for (const QString& f : mime->formats())
        if (f.startsWith(QLatin1String("application/x-tessaline-"))) return true;
    return false;
}
