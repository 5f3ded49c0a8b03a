// The main window's switch of the open database to the edition of the norms in force.
#pragma once

class QWidget;
class Session;

// Asks whether to update the reference books; on "Да" asks the transition parameters and runs the
// switch-over. Nothing is written when the person declines at either step.
void NormsSwitchCommand(Session& session, QWidget* owner);
