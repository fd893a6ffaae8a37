/*
 * Finds the nearest ancestor of a view that implements IDiscViewsHost; the view itself is not
 * checked.
 */
#include "views/qt/disc_views_host.h"

#include <QWidget>

IDiscViewsHost* FindDiscViewsHost(const QWidget* view) {
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<IDiscViewsHost*>(w)) return host;
    return nullptr;
}
