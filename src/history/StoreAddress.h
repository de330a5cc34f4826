#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace fldc::history {

/// Where records are kept.
struct StoreAddress {
    enum class Kind { Sqlite, PostgreSql };

    Kind kind = Kind::Sqlite;
    QString path; ///< of the SQLite file
    QUrl url;     ///< postgresql://USER:PASSWORD@HOST:PORT/DATABASE?OPTION=VALUE

    /// For people, and to tell two stores apart; without the password.
    [[nodiscard]] QString name() const;
};

/// "postgresql://…", "sqlite:PATH" or a path from the root; nothing for any other text.
[[nodiscard]] std::optional<StoreAddress> readStoreAddress(const QString& text);

/// The folder of this user's history: $XDG_DATA_HOME, else $HOME/.local/share, and kelvane/fldc in
/// it. Empty when neither variable names a folder from the root. Makes nothing.
[[nodiscard]] QString dataFolder();

/// The store of a user who named none: history.sqlite in @p folder.
[[nodiscard]] StoreAddress defaultStore(const QString& folder);

} // namespace fldc::history
