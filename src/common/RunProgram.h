// Running an external program and waiting for its end while the windows stay responsive.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Starts `program` with `arguments` handed over one by one (never through a shell, so blanks,
// quotes and semicolons in an argument stay part of it) and waits for its end, letting the event
// loop run meanwhile. Returns the exit code; nullopt when the program could not be started or
// did not end normally (crashed or killed), with the reason in *error. A program that cannot be
// started is a failure, never an exit code 0.
[[nodiscard]] std::optional<int> RunAndWait(
    const QString& program, const QStringList& arguments, QString* error = nullptr);
