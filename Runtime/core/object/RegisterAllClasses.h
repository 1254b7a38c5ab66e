#pragma once

class TypeRegistry;

// Registers the twelve plain value types that engine messages carry.
void RegisterPlainTypes(TypeRegistry& registry);

// Registers the plain types, then every class of the engine class table in
// table order (with the factory, size and hooks its own code attached, or
// none while that code is not built), then the classes outside the table
// that registered themselves, in ascending persistent type id. Runs once, on
// the main thread, right before TypeRegistry::BuildTypeIndices.
void RegisterAllClasses();
void RegisterAllClasses(TypeRegistry& registry);
