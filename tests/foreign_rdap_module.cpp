// An RDAP transport module built for another interface: it declines every
// version it is asked for, as an older or newer module does.
extern "C" __attribute__((visibility("default"))) void *QuillonRdapTransport(int)
{
    return nullptr;
}
