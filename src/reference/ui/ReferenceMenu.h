// The main menu's reference books: the reference window registers itself with the opener, and each
// item of a book opens its list by the book's window-state code.
#pragma once

class CommandHost;

void RegisterReferenceMenu(CommandHost& host);
