// The Windows window draws from form/Layout: its menus must get the access
// keys the Qt window gives (form::AssignAccessKeys against the Qt window's
// own), also once a caption changes while the program runs.
#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <QMenu>

#include "form/Layout.h"

using namespace zandor;

namespace {

struct SharedLayoutFixture : zt::FormFixture<RegisterPort> {
    // For each item of the pop-up: the Qt window's caption without its
    // marker and where its marker stands.
    static void QtKeys(QMenu* menu, std::vector<std::string>& captions, std::vector<int>& at)
    {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString text = a->text();
            at.push_back(static_cast<int>(text.indexOf(QLatin1Char('&'))));
            captions.push_back(TForm1::plainCaption(a).toStdString());
        }
    }

    void expectSameKeys(std::vector<std::array<form::AccessKey, 16>>& kept)
    {
        QMenu* menus[] = {f.File1, f.View1, f.Action1, f.Device1};
        ASSERT_EQ(form::MenuPopups().size(), 4u);
        for (size_t m = 0; m < 4; ++m) {
            TForm1::assignAccessKeys(menus[m]);
            std::vector<std::string> captions;
            std::vector<int> at;
            QtKeys(menus[m], captions, at);
            std::vector<std::string_view> views(captions.begin(), captions.end());
            form::AssignAccessKeys(views, std::span(kept[m]).first(views.size()));
            for (size_t i = 0; i < views.size(); ++i)
                EXPECT_EQ(kept[m][i].at, at[i]) << captions[i];
        }
    }
};

} // namespace

TEST_F(SharedLayoutFixture, MenusGetTheQtWindowsAccessKeys)
{
    // The rows of the layout table are the Qt window's items, in order.
    QMenu* menus[] = {f.File1, f.View1, f.Action1, f.Device1};
    for (size_t m = 0; m < 4; ++m) {
        std::vector<std::string> names;
        for (QAction* a : menus[m]->actions())
            names.push_back(a->isSeparator() ? "" : a->objectName().toStdString());
        std::vector<std::string> rows;
        for (const form::MenuRow& row : form::MenuPopups()[m].rows)
            rows.push_back(row.item ? std::string(f.model().control(*row.item).name) : "");
        EXPECT_EQ(rows, names) << form::MenuPopups()[m].name;
    }

    std::vector<std::array<form::AccessKey, 16>> kept(4);
    expectSameKeys(kept);
    // "Disabled Bidi." becomes "Enabled Bidi.": the item keeps its key.
    f.Disabled1Click();
    expectSameKeys(kept);
    f.Disabled1Click();
    expectSameKeys(kept);
}

// Every control the Qt window places stands where the table says.
TEST_F(SharedLayoutFixture, TheQtWindowStandsWhereTheTableSays)
{
    for (const form::Placement& at : form::Placements()) {
        const std::string name(f.model().control(at.id).name);
        auto* w = f.findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->pos(), QPoint(at.x, at.y)) << name;
        if (at.width > 0) {
            EXPECT_EQ(w->size(), QSize(at.width, at.height)) << name;
        }
    }
    EXPECT_EQ(f.RichEdit1->geometry(), QRect(form::kView.x, form::kView.y, form::kView.width, form::kView.height));
}
