// The reference window offscreen with its record commands installed, on the test reference data: the
// fixture of the window tests of the commands, with the hands that answer the record card and the
// choice dialog when a command opens them.
#pragma once

#include "ReferenceWindowHost.h"
#include "recordcard/ui/frmSD1.h"
#include "reference/ReferenceRowModel.h"
#include "reference/ui/ReferenceCommands.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/frmInput.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

struct ReferenceCommandsTest : ReferenceWindowHost {
    ReferenceCommandsTest() { InstallReferenceCommands(&opener); }
    ~ReferenceCommandsTest() override
    {
        frmSprav::setCommandHandler({});
        frmSprav::setListEventHandler({});
    }

    // When the next card has opened and finished its own activation, hands it to `act`; `opened`
    // counts the cards that came up.
    void onNextCard(std::function<void(frmSD1&)> act, int* opened)
    {
        onModal<frmSD1>(&main, [act, opened](frmSD1& card) {
            // One more turn, so that the card has finished its own activation.
            QTimer::singleShot(10, &card, [&card, act, opened] {
                ++*opened;
                act(card);
            });
        });
    }

    // When the card opens, replaces the text of its first field with `text` (and of its second with
    // `second` when one is given) and presses OK.
    void typeIntoNextCard(const QString& text, int* opened, const QString& second = {})
    {
        onNextCard(
            [text, second](frmSD1& card) {
                auto* edit = qobject_cast<QLineEdit*>(card.FieldControl(0));
                if (!edit) {
                    card.done(QDialog::Rejected);
                    return;
                }
                // Typed as key events, so that the card sees the edit (the test keys know only ASCII).
                const auto type = [](QLineEdit* into, const QString& typed) {
                    into->selectAll();
                    for (const QChar ch : typed) {
                        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(ch));
                        QApplication::sendEvent(into, &press);
                    }
                };
                type(edit, text);
                if (auto* next = qobject_cast<QLineEdit*>(card.FieldControl(1)); next && !second.isEmpty())
                    type(next, second);
                card.Ok_Click();
            },
            opened);
    }

    static qint64 selectedKey(QTreeView* view)
    {
        return view->currentIndex().isValid() ? view->currentIndex().data(ReferenceRowModel::KeyRole).toLongLong() : 0;
    }

    qint64 unitKey(const QString& name)
    {
        return LookupValue(env.session().db(), u"SELECT id FROM ed_izmer WHERE ename = ?"_s, u"id"_s, { name }).id();
    }

    // Answers the choice dialogs the next command shows, one hand per dialog in the order they come;
    // `answered` counts the dialogs answered.
    void answerDialogs(QList<std::function<void(frmInput&)>> hands, int* answered)
    {
        auto* poll = new QTimer(&main);
        auto queue = std::make_shared<QList<std::function<void(frmInput&)>>>(std::move(hands));
        auto last = std::make_shared<QPointer<frmInput>>();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, queue, last, answered] {
            auto* dialog = qobject_cast<frmInput*>(QApplication::activeModalWidget());
            if (!dialog || dialog == last->data())
                return;
            *last = dialog;
            const auto hand = queue->takeFirst();
            if (queue->isEmpty()) {
                poll->stop();
                poll->deleteLater();
            }
            ++*answered;
            hand(*dialog);
        });
        poll->start(10);
    }

    // A hand that picks the item with `key` in the combo `comboName` (none when `key` is 0) and presses OK.
    static std::function<void(frmInput&)> pick(const QString& comboName, qint64 key)
    {
        return [comboName, key](frmInput& dialog) {
            auto* combo = dialog.findChild<QComboBox*>(comboName);
            auto* ok = dialog.findChild<QPushButton*>(u"bPrint"_s);
            if (!combo || !ok) {
                ADD_FAILURE() << "no " << comboName.toStdString() << " or OK in the dialog";
                dialog.reject();
                return;
            }
            combo->setCurrentIndex(key == 0 ? -1 : combo->findData(QVariant::fromValue<qint64>(key)));
            ok->click();
        };
    }

    static void cancelDialog(frmInput& dialog) { dialog.reject(); }

    // Presses the toolbar button `key` with the choice dialogs it shows answered by `hands`; the
    // number of dialogs that came up, -1 when the window had no command for the button.
    int pressAnswering(frmSprav& window, const QString& key, QList<std::function<void(frmInput&)>> hands)
    {
        int answered = 0;
        answerDialogs(std::move(hands), &answered);
        return window.toolbarCommand(key) ? answered : -1;
    }

    // Puts the filter on the entry with `key`, as the person's choice does.
    static void chooseFilter(frmSprav& window, qint64 key)
    {
        QComboBox* filter = window.filterCombo();
        filter->setCurrentIndex(filter->findData(QVariant::fromValue<qint64>(key)));
        QApplication::processEvents();
    }

    // Makes the row with `key` the current and selected row of `view`; false when it has none.
    static bool selectRow(QTreeView* view, qint64 key)
    {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data(ReferenceRowModel::KeyRole).toLongLong() == key) {
                view->setCurrentIndex(index);
                return true;
            }
        }
        return false;
    }

    // The row keys of a list, in their order (0 for auxiliary rows).
    static QList<qint64> rowKeys(QTreeView* view)
    {
        QList<qint64> keys;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            keys << view->model()->index(row, 0).data(ReferenceRowModel::KeyRole).toLongLong();
        return keys;
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return CountRows(env.session().db(), sql, params).value_or(-1);
    }
};
