// Where the entry of each row id stands in a list of entries: by index into a table for the small ids
// rows carry, hashed beyond it, so that a look-up per line of a long read costs an index, not a hash.
#pragma once

#include <QHash>
#include <algorithm>
#include <cstddef>
#include <vector>

class IdSlots {
public:
    // The id's slot, -1 until one is given to it (by assigning to it).
    int& operator[](qint64 id)
    {
        if (id < 0 || id >= kTableIds) {
            auto it = m_hashed.find(id);
            if (it == m_hashed.end())
                it = m_hashed.insert(id, -1);
            return *it;
        }
        const auto at = static_cast<std::size_t>(id);
        if (at >= m_table.size())
            m_table.resize(std::max(at + 1, m_table.size() * 2), -1);
        return m_table[at];
    }

private:
    static constexpr qint64 kTableIds = qint64(1) << 20;

    std::vector<int> m_table;
    QHash<qint64, int> m_hashed;
};
