/*
 * Builds a one-line search row and turns typing, the tick box and closing into the OnChange and
 * OnClose callbacks. The widgets' signals reach them through the application's Dispatch, whereas
 * Close calls them directly, so the close button and Escape wrap Close in Dispatch themselves.
 * Being hidden is part of the state, as Text then reports nothing.
 */
#include "FindBar.h"

#include "TApplication.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), TControl(this), box_(new QLineEdit(this)), paths_(new QCheckBox(this)),
      close_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 2, 1);
    layout->setSpacing(6);
    auto* label = new QLabel(QStringLiteral("検索(&S):"), this);
    label->setBuddy(box_);
    box_->setObjectName(QStringLiteral("FindText"));
    box_->setPlaceholderText(QStringLiteral("アーティスト・曲名・メモ（ひらがな・ローマ字でも）"));
    box_->setClearButtonEnabled(true);
    paths_->setObjectName(QStringLiteral("FindPaths"));
    paths_->setText(QStringLiteral("パスも検索"));
    close_->setObjectName(QStringLiteral("FindClose"));
    close_->setText(QStringLiteral("×"));
    close_->setToolTip(QStringLiteral("検索を閉じる (Esc)"));
    close_->setAutoRaise(true);
    layout->addWidget(label);
    layout->addWidget(box_, 1);
    layout->addWidget(paths_);
    layout->addWidget(close_);
    box_->installEventFilter(this);
    connect(box_, &QLineEdit::textChanged, this, [this] {
        Application().Dispatch([this] {
            if (OnChange)
                OnChange();
        });
    });
    connect(paths_, &QCheckBox::toggled, this, [this] {
        // With no text to search for, the tick changes no result and raises nothing.
        if (!box_->text().isEmpty())
            Application().Dispatch([this] {
                if (OnChange)
                    OnChange();
            });
    });
    connect(close_, &QToolButton::clicked, this,
            [this] { Application().Dispatch([this] { Close(); }); });
    hide();
}

QString FindBar::Text() const {
    // isHidden looks at this widget's own hiding, so the text still counts while only the window
    // around it is not shown.
    return isHidden() ? QString() : box_->text();
}

bool FindBar::Paths() const {
    return paths_->isChecked();
}

void FindBar::Open() {
    show();
    box_->setFocus(Qt::ShortcutFocusReason);
    box_->selectAll();
}

void FindBar::Close() {
    const bool held = !box_->text().isEmpty();
    {
        // Clearing would raise textChanged, and with it OnChange, while the bar still shows.
        // Blocked, the change is told once, below, when Text already answers empty.
        const QSignalBlocker blocker(box_);
        box_->clear();
    }
    hide();
    if (held && OnChange)
        OnChange();
    if (OnClose)
        OnClose();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Application().Dispatch([this] { Close(); });
        // Using the key up keeps Escape from also reaching the box or a dialog around it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
