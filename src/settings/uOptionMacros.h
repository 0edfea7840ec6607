#pragma once
// Declares an option as a property named as its registry value: the getter is
// the read of its kind with the value name and default, the setter the write.
// Kind is Bool, Integer, Float or String.
#define QR_OPTION_GET(Kind, Type, Name, Default) \
    Type Name() { return Read##Kind##Option(#Name, Default); }
#define QR_OPTION_SET(Kind, Type, Name) \
    void Set##Name(const Type& value) { Write##Kind##Option(#Name, value); }
#define QR_OPTION(Kind, Type, Name, Default) \
    QR_OPTION_GET(Kind, Type, Name, Default) \
    QR_OPTION_SET(Kind, Type, Name)
