// The Qt window as a view of the window model: construction, what each
// widget forwards to the model, and how the model's records are drawn.
#include "app/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include "app/SpeedButton.h"

namespace zandor {

using form::ControlId;
using form::ControlKind;
using form::Index;

TForm1::TForm1(FormConfig config, QWidget* parent)
    : QMainWindow(parent), model_(std::move(config), *this), state(model_.state), loader(model_.loader),
      image(model_.image), ImageFile(model_.ImageFile), timing(model_.timing)
{
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    buildMenus();
    nameControls();
    dressWindow();
    wire();
    model_.showAll();
    fitFixedLabels();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    move(227, 82);
    adjustSize();
    setFixedSize(sizeHint());
    RichEdit1->setFocus();
    model_.FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::nameControls()
{
    auto put = [this](ControlId id, QObject* w) { widgets_[Index(id)] = w; };
    put(ControlId::SpeedButton1, SpeedButton1);
    put(ControlId::save, save);
    put(ControlId::Hex, Hex);
    put(ControlId::Disa, Disa);
    put(ControlId::SpeedButton6, SpeedButton6);
    put(ControlId::clear, clear);
    put(ControlId::write, write);
    put(ControlId::verify, verify);
    put(ControlId::read, read);
    put(ControlId::lock, lock);
    put(ControlId::Cwv, Cwv);
    put(ControlId::exit, exit);
    put(ControlId::StaticText1, StaticText1);
    put(ControlId::Label4, Label4);
    put(ControlId::StaticText3, StaticText3);
    put(ControlId::StaticText2, StaticText2);
    put(ControlId::Label1, Label1);
    put(ControlId::cpu, cpu);
    put(ControlId::Label6, Label6);
    put(ControlId::Label7, Label7);
    put(ControlId::Label8, Label8);
    put(ControlId::l1, l1);
    put(ControlId::l2, l2);
    put(ControlId::l3, l3);
    put(ControlId::Open1, Open1);
    put(ControlId::Save1, Save1);
    put(ControlId::Test1, Test1);
    put(ControlId::Disabled1, Disabled1);
    put(ControlId::Exit1, Exit1);
    put(ControlId::Hexa1, Hexa1);
    put(ControlId::dis51, dis51);
    put(ControlId::ClearChip1, ClearChip1);
    put(ControlId::Wr, Wr);
    put(ControlId::Ve, Ve);
    put(ControlId::Re, Re);
    put(ControlId::LockChip1, LockChip1);
    put(ControlId::AT89C5112V1, AT89C5112V1);
    put(ControlId::AT89C515V1, AT89C515V1);
    put(ControlId::AT89C10511, AT89C10511);
    put(ControlId::AT89C20511, AT89C20511);
    put(ControlId::AT89C40511, AT89C40511);
    put(ControlId::Def12, Def12);
    put(ControlId::Info2, Info2);
}

// Clicks and triggers go to the model, which runs the control's handler
// inside its error box; the lock-bit boxes tell it their ticks.
void TForm1::wire()
{
    for (size_t i = 0; i < form::kControlCount; ++i) {
        const auto id = static_cast<ControlId>(i);
        QObject* w = widgets_[i];
        if (auto* b = qobject_cast<QToolButton*>(w))
            connect(b, &QToolButton::clicked, this, [this, id] { model_.click(id); });
        else if (auto* a = qobject_cast<QAction*>(w))
            connect(a, &QAction::triggered, this, [this, id] { model_.click(id); });
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            connect(c, &QCheckBox::toggled, this, [this, id](bool on) { model_.tick(id, on); });
    }
}

namespace {

QColor colourOf(form::Colour c)
{
    switch (c) {
    case form::Colour::Black: return Qt::black;
    case form::Colour::Green: return QColor(0x00, 0x80, 0x00);
    case form::Colour::Navy: return QColor(0x00, 0x00, 0x80);
    case form::Colour::Red: return Qt::red;
    case form::Colour::Standard: break;
    }
    return {};
}

// The colour of an enabled control's text; a disabled one keeps the greyed look.
void setColour(QWidget* w, form::Colour colour)
{
    if (colour == form::Colour::Standard)
        return;
    const QColor c = colourOf(colour);
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(group, role, c);
    if (p != w->palette())
        w->setPalette(p);
}

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

void TForm1::showControl(ControlId id, const form::Control& c)
{
    QObject* w = widgets_[Index(id)];
    if (auto* a = qobject_cast<QAction*>(w)) {
        // The menu bar's own entry takes its access key with its caption.
        if (a == Info2 && plainCaption(a) != latin1(c.caption))
            a->setText(QLatin1Char('&') + latin1(c.caption));
        else if (plainCaption(a) != latin1(c.caption))
            setCaption(a, c.caption.c_str());
        a->setEnabled(c.enabled);
        a->setChecked(c.checked);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(w);
    if (!widget)
        return;
    widget->setEnabled(c.enabled);
    widget->setVisible(c.visible);
    setColour(widget, c.colour);
    if (!c.hint.empty())
        widget->setToolTip(latin1(c.hint));
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setChecked(c.checked);
    } else if (auto* b = qobject_cast<QToolButton*>(widget)) {
        if (c.kind == ControlKind::Button)
            b->setText(latin1(c.caption));
    } else if (auto* l = qobject_cast<QLabel*>(widget)) {
        l->setText(latin1(c.caption));
        if (l == StaticText2) {
            QFont f = statusFont_;
            if (c.fontPixels > 0)
                f.setPixelSize(c.fontPixels);
            if (f != l->font())
                l->setFont(f);
        }
        // Labels sized to their text; the others have the size of the design.
        if (l == Label4 || l == StaticText2 || l == Label1)
            l->adjustSize();
    }
}

void TForm1::showTitle(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void TForm1::showText(const std::string& text, form::TextFont font)
{
    RichEdit1->setFont(font == form::TextFont::Table ? tableFont_ : listingFont_);
    RichEdit1->setPlainText(QString::fromLatin1(text.c_str()));
}

void TForm1::blockInput(bool on, std::optional<ControlId> running)
{
    blockInput(on, running ? qobject_cast<QToolButton*>(widgets_[Index(*running)]) : nullptr);
}

void TForm1::breathe()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::later(std::function<void()> work)
{
    QTimer::singleShot(0, this, std::move(work));
}

void TForm1::closeWindow()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A command in the middle of a walk cannot be left half done.
    if (commandRunning())
        event->ignore();
    else
        event->accept();
}

} // namespace zandor
