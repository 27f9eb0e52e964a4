#pragma once
// What one executable of a build trusts and allows: the same objects are linked into
// the shippable executable and into the tests' one, each with its own settings
// (CMake writes the definitions, see cmake/deployment.cpp.in).

namespace tv::deployment {

// Base64 text of the minisign public key that signs updates. Empty: this executable
// trusts no key, and updates are off.
extern const char* const kUpdaterPubkey;

// Origin of the local stand-in service that the content security policy allows
// (plain http and ws on the loopback). Empty in a shippable build.
extern const char* const kLocalServiceOrigin;

}  // namespace tv::deployment
