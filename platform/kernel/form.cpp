#include "kernel/form.h"

#include "controls/control.h"
#include "system/fontconfig.h"
#include "system/geometry.h"
#include "controls/memo.h"
#include "system/native.h"
#include "styles/announce.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// How long the first Show waits for the window manager to tell the frame.
constexpr int frameAnswerTimeoutMs = 200;

TDesignedControl *asControl(QObject *object)
{
    return dynamic_cast<TDesignedControl *>(object);
}

// Whether the pupil's last press was a key's or a pointer's.
class LastInput : public QObject
{
public:
    using QObject::QObject;
    bool keyboard = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            keyboard = false;
            break;
        default:
            break;
        }
        return false;
    }
};

LastInput *lastInput()
{
    static LastInput *filter = [] {
        auto *f = new LastInput(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    return filter;
}

// The controls a container holds itself, in creation order.
QList<QWidget *> controlsOf(const QWidget *parent)
{
    QList<QWidget *> result;
    for (QObject *child : parent->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && asControl(w))
            result.append(w);
    return result;
}

} // namespace

TForm::TForm(QWidget *owner)
    : QWidget(owner, owner ? Qt::Dialog : Qt::Window)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_client = new QWidget(this);
    m_layout->addWidget(m_client);
    lastInput();
}

void TForm::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TForm::setColor(const QColor &color)
{
    m_color = color;
    QPalette p = m_client->palette();
    p.setColor(QPalette::Window, color);
    m_client->setPalette(p);
    m_client->setAutoFillBackground(true);
}

void TForm::setMenu(TMainMenu *menu)
{
    m_menu = menu;
    m_layout->setMenuBar(menu);
}

bool TForm::isMainForm() const
{
    return parentWidget() == nullptr;
}

void TForm::finishBuild(double pixelsPerInch)
{
    applyFrame();
    applyDensity(pixelsPerInch);
    tellControlsLoaded();
    nameTextBoxes();
    applyTabOrder();
    if (m_autoScroll)
        scrollClientArea();
    applySize();
}

void TForm::applyFrame()
{
    if (m_borderStyle == bsDialog)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint);
}

void TForm::tellControlsLoaded()
{
    for (QWidget *w : m_client->findChildren<QWidget *>())
        if (auto *control = dynamic_cast<TLoadable *>(w))
            control->Loaded();
}

void TForm::nameTextBoxes()
{
    // A text box has no caption of its own: a screen reader names it after
    // its window.
    const QString windowName = windowTitle().isEmpty() ? accessibleName() : windowTitle();
    for (TMemo *memo : m_client->findChildren<TMemo *>())
        if (memo->accessibleName().isEmpty())
            memo->setAccessibleName(windowName);
}

void TForm::scrollClientArea()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_layout->removeWidget(m_client);
    m_client->setMinimumSize(controlsExtent());
    m_scroll->setWidget(m_client);
    m_layout->addWidget(m_scroll);
}

void TForm::applySize()
{
    if (m_outer.isValid()) {
        // Given by its outer size; the frame is subtracted at the first Show,
        // when the window manager has told it.
        resize(m_outer);
    } else if (m_borderStyle == bsDialog) {
        setFixedSize(m_clientSize);
    } else {
        resize(m_clientSize);
    }
}

void TForm::applyDensity(double pixelsPerInch)
{
    m_font.height = platform::fontHeightForDensity(m_font.height, pixelsPerInch);
    platform::awaitFontConfig();
    const int measured = QFontMetrics(m_font.toQFont()).height();
    if (measured != platform::designTextHeight) {
        const auto scale = [measured](int v) { return platform::scaleByTextHeight(v, measured); };
        for (QWidget *w : m_client->findChildren<QWidget *>())
            if (TDesignedControl *control = asControl(w))
                control->scaleDesign(scale);
        if (m_clientSize.isValid())
            m_clientSize = QSize(scale(m_clientSize.width()), scale(m_clientSize.height()));
    }
    applyTFont(m_client, m_font);
}

void TForm::applyTabOrder()
{
    // Depth first, each container's controls by their TabOrder; the chain
    // starts with the first one, which takes the focus on activation.
    QList<QWidget *> chain;
    const std::function<void(QWidget *)> collect = [&](QWidget *parent) {
        QList<QWidget *> stops;
        for (QWidget *w : controlsOf(parent))
            if (asControl(w)->tabOrder() >= 0)
                stops.append(w);
        std::stable_sort(stops.begin(), stops.end(), [](QWidget *a, QWidget *b) {
            return asControl(a)->tabOrder() < asControl(b)->tabOrder();
        });
        for (QWidget *w : stops) {
            chain.append(w);
            collect(w);
        }
    };
    collect(m_client);
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    // With no tab stop at all, the window itself takes the focus when it
    // becomes active.
    const bool anyTabStop = std::any_of(chain.begin(), chain.end(),
                                        [](QWidget *w) { return w->focusPolicy() & Qt::TabFocus; });
    if (!anyTabStop)
        setFocusPolicy(Qt::ClickFocus);
}

QSize TForm::controlsExtent() const
{
    QSize extent(0, 0);
    for (QWidget *w : controlsOf(m_client))
        extent = extent.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
    return extent;
}

void TForm::placeForFirstShow()
{
    std::optional<QMargins> frame;
    if (isMainForm())
        frame = platform::native::normalFrameExtents(frameAnswerTimeoutMs);
    if (!frame)
        frame = platform::native::frameExtents(this, 0);
    if (!frame) {
        platform::native::requestFrameExtents(this);
        frame = platform::native::frameExtents(this, frameAnswerTimeoutMs);
    }
    // On Qt's Wayland platform the frame is Qt's own decoration, known once
    // the window is shown. An X window manager that announces no frame
    // (weston's) is left alone: the frame window Qt would measure holds the
    // manager's shadows too.
    m_outerAwaitsFrame = m_outer.isValid() && !frame && QGuiApplication::platformName() == QLatin1String("wayland");
    // The frame, as the window manager tells it, and the screens as X sees
    // them are device pixels; Qt's geometry is logical, scaled by the ratio
    // when Qt scales the windows for a dense display (1 at 96 ppi, where
    // every conversion is the identity). Placement is computed in device
    // pixels.
    platform::FirstShow window;
    window.ratio = devicePixelRatioF();
    window.frame = frame.value_or(QMargins());
    if (m_outer.isValid())
        window.designedOuter = m_outer;
    window.clientSize = size();
    for (QScreen *screen : QGuiApplication::screens())
        window.monitors.append(platform::screenToDevice(screen->geometry(), window.ratio));
    if (QWidget *w = QApplication::activeWindow(); w && w != this) {
        const QRect logical = w->frameGeometry();
        const QPoint corner = w->screen() ? w->screen()->geometry().topLeft() : QPoint();
        window.activeWindow = QRect(platform::toDevicePosition(logical.topLeft(), window.ratio, corner),
                                    platform::toDeviceSize(logical.size(), window.ratio));
    }
    window.primary = platform::screenToDevice(QGuiApplication::primaryScreen()->geometry(), window.ratio);

    const platform::Placement placement = platform::placeFirstShow(window);
    setGeometry(placement.logicalGeometry);
    if (placement.needsDeviceMove) {
        // No logical position maps onto that device pixel. Qt is given the
        // geometry now rather than when it maps the window, so that what it
        // sends comes first, and the native window is then
        // moved the last pixel before it is mapped: the window manager
        // places the window from where it is. Qt follows the move when the
        // server tells it; nothing of this happens at 96 ppi.
        winId();
        windowHandle()->setGeometry(geometry());
        platform::native::moveTo(this, placement.deviceClientPosition);
    }
}

void TForm::Show()
{
    showWindow(true);
}

void TForm::ShowAtStart()
{
    showWindow(false);
}

void TForm::showWindow(bool activate)
{
    if (!m_shown)
        placeForFirstShow();
    // Cleared before the window manager first sees the window, and again
    // after, as Qt names an untitled window after the program when mapping it.
    if (windowTitle().isEmpty())
        platform::native::clearTitle(this);
    m_markFocusOnActivate = activate && lastInput()->keyboard;
    show();
    if (activate) {
        raise();
        activateWindow();
    }
    if (windowTitle().isEmpty())
        platform::native::clearTitle(this);
    m_shown = true;
    fitOuterToFrame();
    announceShown(this);
}

void TForm::fitOuterToFrame()
{
    // A window given by its outer size whose frame was not known before the
    // map (decorations Qt draws itself): the frame is subtracted once Qt
    // knows it, so that the outer size is the designed one.
    if (!m_outerAwaitsFrame || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    m_outerAwaitsFrame = false;
    resize(m_outer.shrunkBy(frame));
}

void TForm::Close()
{
    close();
}

bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (m_outerAwaitsFrame
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Expose))
        fitOuterToFrame();
    // Qt gives the focus to the first tab stop; a window without one holds
    // the focus itself.
    if (event->type() == QEvent::WindowActivate && !focusWidget() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::ActiveWindowFocusReason);
    // Shown by a key: the focus mark shows at once, as after Tab (Qt marks
    // a window only when the focus moves by Tab within it).
    if (event->type() == QEvent::WindowActivate && m_markFocusOnActivate) {
        m_markFocusOnActivate = false;
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget *focused = focusWidget())
            focused->update();
    }
    return handled;
}

void TForm::closeEvent(QCloseEvent *event)
{
    if (isMainForm()) {
        event->accept();
        emit mainFormClosed();
        return;
    }
    // Hidden, not closed: a closed Qt window gives up its native window,
    // and this one is needed again, as it was, at the next Show.
    event->ignore();
    hide();
}

void TForm::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popup) {
        QWidget::contextMenuEvent(event);
        return;
    }
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard the menu hangs below the focused control, from
        // its left edge, rather than over its middle and its caption.
        QWidget *anchor = focusWidget() ? focusWidget() : this;
        m_popup->popupFromKeyboard(anchor->mapToGlobal(QPoint(0, anchor->height())));
    } else {
        m_popup->popup(event->globalPos());
    }
    event->accept();
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // F10 is the desktop's key for the menu bar.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier && m_menu) {
        m_menu->enterKeyboardMode();
        return;
    }
    // Shift+F10 is the desktop's other key for the context menu: the same
    // event as the menu key's, at the same place (the middle of the focus
    // widget), and passed up from there as that one is.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QWidget *target = focusWidget() ? focusWidget() : this;
        const QPoint pos = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos),
                                    event->modifiers());
        QCoreApplication::sendEvent(target, &menuEvent);
        return;
    }
    // Escape closes a secondary window as its close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !isMainForm()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
