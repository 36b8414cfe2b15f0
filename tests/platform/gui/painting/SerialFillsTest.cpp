// Large fills on the window's thread are drawn there, without Qt's thread pool;
// other threads keep the pool.
#include "platform/gui/GuiTestSupport.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>

#include <filesystem>
#include <thread>

namespace {

size_t ThreadCount()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A gradient over many lines: the raster engine would split it across the pool.
QImage GradientPicture()
{
    QImage picture(640, 480, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 640, 480);
    gradient.setColorAt(0, QColor(20, 90, 200));
    gradient.setColorAt(1, QColor(240, 200, 40));
    p.fillRect(picture.rect(), gradient);
    p.setClipRect(QRect(50, 40, 500, 400));
    p.drawImage(QRect(0, 0, 640, 480), picture.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return picture;
}

TEST(SerialFills, TheWindowThreadFillsWithoutThePoolAndOtherThreadsKeepIt)
{
    guitest::Canvas canvas(4, 4); // makes the application and its window thread
    EXPECT_EQ(QThreadPool::globalInstance(), nullptr);
    const size_t before = ThreadCount();
    const QImage here = GradientPicture();
    EXPECT_EQ(ThreadCount(), before) << "a fill on the window's thread started a thread";

    QImage elsewhere;
    bool poolElsewhere = false;
    std::thread worker([&] {
        poolElsewhere = QThreadPool::globalInstance() != nullptr;
        elsewhere = GradientPicture();
    });
    worker.join();
    EXPECT_TRUE(poolElsewhere);
    // The same pixels either way.
    EXPECT_EQ(here, elsewhere);
}

} // namespace
