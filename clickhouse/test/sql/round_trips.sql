-- Round trips over 1 000 000 random GUIDs and references: every way there and back agrees.
SELECT count() AS ids,
       countIf(IDRRefToUUID(UUIDToIDRRef(g)) != g) AS guid_ref,
       countIf(UUIDToIDRRef(IDRRefToUUID(r)) != r) AS ref_guid,
       countIf(IDRRefToUUIDOrNull(UUIDToIDRRefOrNull(g)) != g) AS or_null,
       countIf(toIDRRef(toString(g)) != UUIDToIDRRef(g)) AS ref_text,
       countIf(toIDRRef(upper(toString(g))) != UUIDToIDRRef(g)) AS ref_upper,
       countIf(toIDRRef(hex(UUIDToIDRRef(g))) != UUIDToIDRRef(g)) AS ref_hex,
       countIf(GUIDToInternalID(toString(g)) != lower(hex(UUIDToIDRRef(g)))) AS to_internal,
       countIf(toUUID(internalIDToGUID(lower(hex(r)))) != IDRRefToUUID(r)) AS to_guid,
       countIf(convertIDsInText(toString(g)) != lower(hex(UUIDToIDRRef(g)))) AS in_text,
       uniqExact(UUIDToIDRRef(g)) AS distinct_refs
FROM (SELECT generateUUIDv4(number) AS g, randomFixedString(16) AS r FROM numbers(1000000));
