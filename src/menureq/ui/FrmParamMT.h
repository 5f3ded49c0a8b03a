// The print options of the printed menu-requirements ("Параметры печати меню-требования"): five ticks
// and three font sizes, loaded from the user's settings and written back on OK.
#pragma once

#include "menureq/MenuReqPrint.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class Session;

class FrmParamMT : public QDialog {
    Q_OBJECT
public:
    explicit FrmParamMT(Session& session, QWidget* parent = nullptr);

    // Shows the dialog modally; true when it was closed with OK (the options are then stored).
    [[nodiscard]] bool PrintOptionsAccepted();

    QCheckBox* box(int index) const { return m_boxes.at(static_cast<size_t>(index)); }
    QLineEdit* sizeBox(int index) const { return m_sizes.at(static_cast<size_t>(index)); }
    void step(int index, bool up);
    // OK: the options shown are stored.
    void accept() override;

private:
    void namesInHeadChanged();

    Session& m_session;
    bool m_compact = false;
    std::array<QCheckBox*, 5> m_boxes {};
    std::array<QLineEdit*, 3> m_sizes {};
};
