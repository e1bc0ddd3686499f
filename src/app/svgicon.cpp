#include "app/svgicon.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

namespace morvik {

namespace {

// What the copies of one icon share: the picture, read once, and the
// pixmaps rendered from it so far.
struct SvgIconData {
    QString resource;
    std::unique_ptr<QSvgRenderer> renderer;  // made on the first pixmap
    QHash<quint64, QPixmap> pixmaps;          // by size and mode

    QSvgRenderer& Renderer()
    {
        if (!renderer) renderer = std::make_unique<QSvgRenderer>(resource);
        return *renderer;
    }
};

quint64 PixmapKey(const QSize& size, QIcon::Mode mode)
{
    return (quint64(quint32(size.width())) << 34) | (quint64(quint32(size.height())) << 4) | quint64(mode);
}

class SvgIconEngine final : public QIconEngine {
public:
    explicit SvgIconEngine(std::shared_ptr<SvgIconData> data) : data_(std::move(data)) {}

    QIconEngine* clone() const override { return new SvgIconEngine(data_); }
    QString key() const override { return QStringLiteral("MorvikSvgIcon"); }
    // Asked as the icon is set on a button or a window, long before it is
    // drawn: a picture not yet read counts when its resource is there.
    bool isNull() override
    {
        if (data_->renderer) return !data_->renderer->isValid();
        return !QFile::exists(data_->resource);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        if (painter->device() != nullptr) size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }

    // The picture fitted into size, its proportions kept, on a transparent
    // ground; a look other than Normal is made from it by the style.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const quint64 key = PixmapKey(size, mode);
        const auto found = data_->pixmaps.constFind(key);
        if (found != data_->pixmaps.constEnd()) return *found;

        QPixmap pm;
        if (mode != QIcon::Normal) {
            const QPixmap normal = pixmap(size, QIcon::Normal, QIcon::Off);
            if (normal.isNull()) return normal;
            pm = normal;
            if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
                QStyleOption opt;
                opt.palette = QGuiApplication::palette();
                const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, normal, &opt);
                if (!generated.isNull()) pm = generated;
            }
        } else {
            QSvgRenderer& svg = data_->Renderer();
            if (!svg.isValid()) return pm;
            QSize fitted = svg.defaultSize();
            if (!fitted.isNull()) fitted.scale(size, Qt::KeepAspectRatio);
            if (fitted.isEmpty()) return pm;
            pm = QPixmap(fitted);
            pm.fill(Qt::transparent);
            QPainter painter(&pm);
            svg.render(&painter);
        }
        data_->pixmaps.insert(key, pm);
        return pm;
    }

private:
    std::shared_ptr<SvgIconData> data_;
};

}  // namespace

QIcon SvgIcon(const QString& resource)
{
    auto data = std::make_shared<SvgIconData>();
    data->resource = resource;
    return QIcon(new SvgIconEngine(std::move(data)));
}

}  // namespace morvik
