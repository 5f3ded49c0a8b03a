// What the windows of other folders ask of the posting through the session: the save of a stock lot
// in the stock list, which re-posts the store from the lot's day.
#pragma once

class Session;

// Installs Session::SaveStockLot; the menu-requirement windows it closes first are those that
// Session::CloseMenuReqWindows closes when it is called.
void RegisterPostingWindows(Session& session);
