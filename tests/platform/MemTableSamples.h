#pragma once
// Small tables the platform tests share: key roles, and keys that name their
// role by its identifier (shown through a lookup column).
#include "platform/MemTableModel.h"

#include <initializer_list>
#include <utility>

struct RolesAndKeys {
    MemTable roles;
    MemTable keys;

    explicit RolesAndKeys(std::initializer_list<std::pair<int, const char*>> roleRows)
    {
        roles.addField("ID", FieldType::Integer);
        roles.addField("Nombre", FieldType::String, 50);
        roles.open();
        for (const auto& [id, name] : roleRows)
            roles.appendRecord({id, name});
        keys.addField("clave", FieldType::String, 20);
        keys.addField("rol_id", FieldType::Integer);
        keys.open();
    }

    GridColumn roleColumn()
    {
        GridColumn role;
        role.field = "rol_id";
        role.readOnly = false;
        role.lookupTable = &roles;
        role.lookupKey = "ID";
        role.lookupResult = "Nombre";
        return role;
    }
};
