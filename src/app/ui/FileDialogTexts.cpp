#include "app/ui/FileDialogTexts.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The texts of the file icon provider that Qt's Russian translation keeps under another context.
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(
        const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0 || qstrcmp(sourceText, "File Folder") == 0)
            return u"Папка"_s;
        if (qstrcmp(sourceText, "Drive") == 0)
            return u"Диск"_s;
        return {};
    }
};

// The dialog's model as it is, but for the date of change, written as the program writes dates.
class RussianDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int changedColumn = 3;
        if (role == Qt::DisplayRole && index.column() == changedColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime changed = files->lastModified(mapToSource(index));
                if (changed.isValid())
                    return QLocale().toString(changed, u"dd.MM.yyyy HH:mm"_s);
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// A file's type and icon by its name alone. Qt's own provider asks the MIME database, which opens a
// file whose name says nothing certain, the database among them: closing that descriptor would end
// the engine's locks on the open database in this process.
class TypesByName : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType type = namedType(info);
        const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType type = namedType(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType namedType(const QFileInfo& info) const
    {
        const QList<QMimeType> types = m_types.mimeTypesForFileName(info.fileName());
        return types.isEmpty() ? m_types.mimeTypeForName(u"application/octet-stream"_s) : types.first();
    }

    QMimeDatabase m_types;
};

// Gives each file dialog of Qt's own the dates and the types by name before it is first shown (a
// native one has no model to change); a dialog with a proxy model of its own keeps it.
class FileDialogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                dialog->setIconProvider(&m_types);
                if (!dialog->proxyModel())
                    dialog->setProxyModel(new RussianDates(dialog));
            }
        return QObject::eventFilter(watched, event);
    }

private:
    TypesByName m_types;
};

} // namespace

void SupplyFileDialogTexts(QObject& owner)
{
    QApplication::installTranslator(new FileTypeTexts(&owner));
    qApp->installEventFilter(new FileDialogWatch(&owner));
}
