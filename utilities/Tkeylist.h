#pragma once

#include "utilities/TGpgkey.h"

#include <vector>

// The public and the secret keys of the GnuPG key rings, read from GnuPG's colon-separated listing:
// primary keys only, each with its subkeys and fingerprint. Every Load starts from an empty list.
class Tkeylist {
public:
    enum class Kind { Public, Secret };

    // Empties the list, then loads the public listing and the secret listing.
    void Load();
    // Runs the listing of one kind and appends its keys; a run that fails leaves the list unchanged.
    void LoadList(Kind kind);
    // Appends the keys of one listing's text (the standard output of a listing run).
    void ReadListing(Kind kind, const QString &listing);
    void Clear();

    int Count() const { return int(keys_.size()); }
    int SecCount() const { return int(secretKeys_.size()); }
    // Throw std::out_of_range ("Getkey index out of range", "Getseckey index out of range").
    const TGpgkey &Getkey(int index) const;
    const TGpgkey &Getseckey(int index) const;

    // Whether a secret key with this key ID is loaded (the public key is then one of a key pair).
    bool hasSecretKey(const QString &keyId) const;

private:
    std::vector<TGpgkey> keys_;
    std::vector<TGpgkey> secretKeys_;
};
