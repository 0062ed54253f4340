// The Device menu, the default-device item and the reading switch.
#include <string>

#include "app/TForm1.h"
#include "app/Messages.h"
#include "base/Errors.h"

namespace zandor {

void TForm1::chooseDevice(QAction* item, const DevicePart& part)
{
    if (part.family == Family::Pin20) {
        // The code-size label must hold a number; an empty label (after a
        // refused file) cannot be compared and changes nothing.
        const std::string label = Label4->text().toStdString();
        bool ok = false;
        const long long n = Label4->text().toLongLong(&ok);
        if (!ok || label.empty())
            throw ConversionError(label);
        if (n > part.memory) {
            config_.dialogs->ShowMessage(SizeRefusalMessage(label, part));
            return;
        }
        setChecked(item);
        cpu->setText(QString::fromLatin1(part.name.data(), static_cast<int>(part.name.size())));
        Label8->setText(QString());
        l3->setVisible(false);
        return;
    }
    setChecked(item);
    cpu->setText(QString::fromLatin1(part.name.data(), static_cast<int>(part.name.size())));
    Label8->setText(QStringLiteral("Bit3"));
    l3->setVisible(true);
}

// Each item chooses the type its caption names.
void TForm1::chooseDevice(QAction* item)
{
    if (const DevicePart* part = FindDevicePart(plainCaption(item).toStdString()))
        chooseDevice(item, *part);
}

void TForm1::AT89C5112V1Click() { chooseDevice(AT89C5112V1); }
void TForm1::AT89C515V1Click() { chooseDevice(AT89C515V1); }
void TForm1::AT89C10511Click() { chooseDevice(AT89C10511); }
void TForm1::AT89C20511Click() { chooseDevice(AT89C20511); }
void TForm1::AT89C40511Click() { chooseDevice(AT89C40511); }

void TForm1::Def12Click()
{
    if (plainCaption(Def12) == QLatin1String("Set AT89C51-12V as def.")) {
        createMarker("89c51_12.dat");   // a marker that cannot be written changes nothing
        setChecked(AT89C5112V1);
        cpu->setText(QStringLiteral("AT89C51-12V"));
        setCaption(Def12, "Set no default processor");
    } else {
        removeMarker("89c51_12.dat");
        if (checkedDevice_ == AT89C5112V1 || checkedDevice_ == AT89C515V1)
            setChecked(nullptr);
        cpu->setText(QString::fromLatin1(kNoSelect.data(), kNoSelect.size()));
        setCaption(Def12, "Set AT89C51-12V as def.");
    }
}

void TForm1::Disabled1Click()
{
    if (plainCaption(Disabled1) == QLatin1String("Disabled Bidi.")) {
        createMarker("Zandorxx.dat");
        applyBidiOff();
        setCaption(Disabled1, "Enabled Bidi.");
    } else {
        removeMarker("Zandorxx.dat");
        setCaption(Disabled1, "Disabled Bidi.");
        state.BidiMode = 1;
        Test1->setEnabled(true);
        Cwv->setText(QStringLiteral("Clear-Write-Verify "));
        cpu->setText(QString::fromLatin1(kNoSelect.data(), kNoSelect.size()));
        read->setEnabled(true);
        Re->setEnabled(true);
    }
}

} // namespace zandor
