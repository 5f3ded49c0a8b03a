/*
 * Keeps one process-wide table of print forms by menu key, which decides whether a key can be run;
 * installing an empty function removes the key, and running an unknown key does nothing but return
 * false.
 */
#include "menureq/ui/MenuReqPrintForms.h"

#include <QHash>

namespace {

QHash<QString, MenuReqPrintForm>& forms()
{
    static QHash<QString, MenuReqPrintForm> installed;
    return installed;
}

} // namespace

void InstallMenuReqPrintForm(const QString& key, MenuReqPrintForm form)
{
    if (form)
        forms().insert(key, std::move(form));
    else
        forms().remove(key);
}

bool MenuReqPrintFormInstalled(const QString& key)
{
    return forms().contains(key);
}

bool RunMenuReqPrintForm(const QString& key, const MenuReqPrintContext& context)
{
    const auto form = forms().constFind(key);
    if (form == forms().cend())
        return false;
    (*form)(context);
    return true;
}
