#pragma once

#include "controls/font.h"
#include "controls/menus.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The base of every window of the textbook. A form is built hidden from its
// definition, shown with Show and closed with Close: closing the main form
// ends the program, closing any other form only hides it, so everything it
// shows (scroll positions, carets, selections) is there at the next Show.
// The first Show centres the window by its outer (frame) size; later ones
// bring it back where it was.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setCaption)
    Q_PROPERTY(int Width READ outerWidth WRITE setOuterWidth)
    Q_PROPERTY(int Height READ outerHeight WRITE setOuterHeight)
    Q_PROPERTY(int ClientWidth READ clientWidth WRITE setClientWidth)
    Q_PROPERTY(int ClientHeight READ clientHeight WRITE setClientHeight)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(bool AutoScroll MEMBER m_autoScroll)
    Q_PROPERTY(BorderStyle BorderStyle MEMBER m_borderStyle)
    Q_PROPERTY(TMainMenu *Menu READ menu WRITE setMenu)
    Q_PROPERTY(TPopupMenu *PopupMenu READ popupMenu WRITE setPopupMenu)
    // What a screen reader calls a window that shows no title.
    Q_PROPERTY(QString AccessibleName READ accessibleName WRITE setAccessibleName)
    // What a screen reader says of the window when it opens.
    Q_PROPERTY(QString AccessibleDescription READ accessibleDescription WRITE setAccessibleDescription)
public:
    // bsSizeable: a resizable frame with minimize and maximize boxes.
    // bsDialog: fixed size, title and close box only.
    enum BorderStyle { bsSizeable, bsDialog };
    Q_ENUM(BorderStyle)

    // owner is the main form for every other window, nullptr for the main
    // form itself.
    explicit TForm(QWidget *owner = nullptr);

    void Show();
    void Close();
    // The main form's first showing at start: as Show, but the window's
    // state is left to the window manager, which may have been asked by
    // the launcher to start it maximized or minimized.
    void ShowAtStart();

    // The parent of the definition's controls.
    QWidget *client() const { return m_client; }
    // Completes the window once the builder has set every property and made
    // every control, in these steps: frame, density, the controls told they
    // are loaded, text boxes named, tab order, scrolling, size.
    void finishBuild(double pixelsPerInch);

    void setCaption(const QString &caption);
    int outerWidth() const { return m_outer.width(); }
    int outerHeight() const { return m_outer.height(); }
    void setOuterWidth(int w) { m_outer.setWidth(w); }
    void setOuterHeight(int h) { m_outer.setHeight(h); }
    int clientWidth() const { return m_clientSize.width(); }
    int clientHeight() const { return m_clientSize.height(); }
    void setClientWidth(int w) { m_clientSize.setWidth(w); }
    void setClientHeight(int h) { m_clientSize.setHeight(h); }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    TFont tfont() const { return m_font; }
    void setTFont(const TFont &font) { m_font = font; }
    TMainMenu *menu() const { return m_menu; }
    void setMenu(TMainMenu *menu);
    TPopupMenu *popupMenu() const { return m_popup; }
    void setPopupMenu(TPopupMenu *menu) { m_popup = menu; }

signals:
    // The main form was closed, which ends the program. The application
    // that registered it listens; a form knows nothing of the application.
    void mainFormClosed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isMainForm() const;
    void placeForFirstShow();
    void showWindow(bool activate);
    void fitOuterToFrame();
    void applyFrame();
    void applyDensity(double pixelsPerInch);
    void tellControlsLoaded();
    void nameTextBoxes();
    void applyTabOrder();
    void scrollClientArea();
    void applySize();
    QSize controlsExtent() const;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_client = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<TMainMenu> m_menu;
    QPointer<TPopupMenu> m_popup;
    QSize m_outer;
    QSize m_clientSize;
    QColor m_color;
    TFont m_font;
    bool m_autoScroll = false;
    BorderStyle m_borderStyle = bsSizeable;
    bool m_shown = false;
    // Given by its outer size, shown before its frame was known.
    bool m_outerAwaitsFrame = false;
    // Shown by a key: marks its focus once it is active.
    bool m_markFocusOnActivate = false;
};
