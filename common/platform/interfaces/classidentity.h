#pragma once

#include <QString>
#include <QStringView>

namespace Dovrak {

// The identity of a component's public class ("DovrakIn.clsCGIn") together with the interface it is
// created through. Each interface header declares the identities of the classes that implement it,
// in the namespace ClassIds::<component>; the factories, the plugins' identity lists and every
// caller use those constants, so the text of an identity is written once:
//
//   Component<ICGIn> receipt = createObject(ClassIds::DovrakIn::clsCGIn);
//
//   QObject *create(const QString &identity) override
//   {
//       if (identity == ClassIds::DovrakIn::clsCGIn)
//           return new Receipt::clsCGIn;
//       return nullptr;
//   }
template<typename Interface> struct ClassIdentity
{
    QStringView text;

    QString toString() const { return text.toString(); }

    friend bool operator==(QStringView given, ClassIdentity identity) { return given == identity.text; }
};

} // namespace Dovrak
