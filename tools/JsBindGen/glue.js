// The script side of the bound classes: this text, with the classes,
// enumerations and delegates the generator (JsBindGen.cpp, which embeds this
// file) writes in place of the marker line near its end, is the generated
// glue (JsBindings.js). It stays a whole script by itself, so that the
// script engine compiles it as it stands. Classes are addressed by slot and
// members by index, as the registration on the managed side.
(function (global) {
function ns(path) {
  var parts = path.split('.'), o = global;
  for (var i = 0; i + 1 < parts.length; ++i) o = o[parts[i]] = o[parts[i]] || {};
  return { owner: o, name: parts[parts.length - 1] };
}
var slots = [], makes = [], bases = [], priors = [], ends = [];
// The ends of every bound class's prototype chains, its objects' and
// its own (its static members'), vectors aside, which are plain data:
// reached only by a name that neither the object (or class) nor its
// classes have, so correct access never pays for them. Reading such a
// name is ordinary script (a feature test) and only noted, so that a
// call of it can say which class lacks it; assigning it to an engine
// object or a bound class is said once per class and name. Either way
// the script language's meaning stays: undefined, or a new property
// of the object.
var hasOwn = Object.prototype.hasOwnProperty, missingName = null, missingFrom = null, missingStatic = false;
var objectsEnd, classesEnd;
function isEnd(o) { return o === objectsEnd || o === classesEnd; }
function className(o) {
  for (; o !== null && !isEnd(o); o = Object.getPrototypeOf(o))
    if (hasOwn.call(o, '_fullname')) return o._fullname;
  return 'Object';
}
// The member along the prototypes nearest to a name, in words: a near
// misspelling's, else the nearest all the same. Distance and nearness are
// the engine's own (the core's rule for names, which its other advice
// follows too).
var notMembers = ['_fullname', 'constructor', 'prototype', 'ctor', 'length', 'name', 'caller', 'arguments'];
function nearest(name, o) {
  var best = null, most = Infinity;
  for (; o !== null && !isEnd(o); o = Object.getPrototypeOf(o)) {
    var names = Object.getOwnPropertyNames(o);
    for (var i = 0; i < names.length; ++i) {
      if (notMembers.indexOf(names[i]) >= 0) continue;
      var d = CS.nameDistance(name, names[i]);
      if (d < most) { most = d; best = names[i]; }
    }
  }
  if (best === null) return '';
  if (CS.isNearMisspelling(name, best))
    return "; did you mean '" + best + "'?";
  return "; its nearest member is '" + best + "'.";
}
// An object the engine made or a script constructed of a bound class
// itself (it carries the finalize hook), and a bound class itself;
// script classes over bound ones, their prototypes and plain objects
// are neither.
function isEngineObject(o) {
  return o !== null && typeof o === 'object' && hasOwn.call(o, '__just_for_finalize') &&
         hasOwn.call(Object.getPrototypeOf(o), '_fullname');
}
function isBoundClass(c) { return typeof c === 'function' && hasOwn.call(c, 'ctor') && c.ctor === c; }
function chainEnd(target, statics) {
  var owner = statics ? isBoundClass : isEngineObject;
  return new Proxy(target, {
    get: function (target, key, receiver) {
      if (typeof key === 'string' && !(key in target)) {
        missingName = key;
        missingFrom = statics ? receiver : Object.getPrototypeOf(receiver);
        missingStatic = statics;
      }
      return Reflect.get(target, key, receiver);
    },
    set: function (target, key, value, receiver) {
      if (typeof key === 'string' && !(key in target) && owner(receiver)) {
        var from = statics ? receiver : Object.getPrototypeOf(receiver);
        var name = statics ? from.prototype._fullname : from._fullname;
        var what = statics ? 'static member' : 'member', who = statics ? 'class' : 'script object';
        CS.warnOnce(name + '.' + key + ' =', name + ' has no ' + what + " '" + key + "'" +
                    nearest(key, from) + ' The assignment only gave this ' + who +
                    ' a property of its own, which the engine never reads.');
      }
      return Reflect.set(target, key, value, receiver);
    }
  });
}
objectsEnd = chainEnd({}, false);
classesEnd = chainEnd(Object.create(Function.prototype), true);
// The script error of a call of such a name names the class.
Object.defineProperty(CS, 'describeNotAFunction', { value: function (message) {
  var name = missingName, from = missingFrom, statics = missingStatic;
  missingName = missingFrom = null;
  var called = /([A-Za-z_$][\w$]*) is not a function/.exec(message);
  if (name === null || called === null || called[1] !== name) return undefined;
  var owner;
  if (statics) {
    if (!isBoundClass(from)) return undefined;
    owner = from.prototype._fullname + ' has no static';
  } else if (from !== null && hasOwn.call(from, '_fullname'))
    owner = from._fullname + ' has no';
  else
    owner = 'this script object (over ' + className(from) + ') has no';
  return (owner + " member '" + name + "'" + nearest(name, from)).replace(/\.$/, '');
}, configurable: true });
// A fill parameter's array reaches the callee in a holder, as a ref
// argument; what the callee wrote is copied back into the script's
// own array, element by element. A null or undefined one crosses as it
// is (the callee reads no array from it either), so that a refusal can
// name it.
function fillCall(head, a, at) {
  var given = [];
  for (var i = 0; i < at.length; ++i) {
    given.push(a[at[i]]);
    if (at[i] < a.length && a[at[i]] !== null && a[at[i]] !== undefined) a[at[i]] = { Value: a[at[i]] };
  }
  var r = CS.Call.apply(CS, head.concat(a));
  for (var i = 0; i < at.length; ++i) {
    var to = given[i];
    if (to === null || typeof to !== 'object') continue;
    var from = a[at[i]].Value;
    if (from === null || typeof from !== 'object') continue;
    for (var k = 0, n = Math.min(to.length, from.length); k < n; ++k) to[k] = from[k];
  }
  return r;
}
// Whether an argument can be of a class: false only for an object
// that names its class (its own or along its prototypes) and never
// that one; the mirrors of enumerators and delegates name none.
function isA(v, name) {
  if (v === null || typeof v !== 'object' || typeof v._fullname !== 'string') return true;
  if (v._fullname === 'JsEnumerator' || v._fullname === 'JsDelegate') return true;
  for (var o = v; o !== null && o !== objectsEnd; o = Object.getPrototypeOf(o))
    if (Object.prototype.hasOwnProperty.call(o, '_fullname') && o._fullname === name) return true;
  return false;
}
function space(path) {
  var parts = path.split('.'), o = global;
  for (var i = 0; i < parts.length; ++i) o = o[parts[i]] = o[parts[i]] || {};
  return o;
}
// A class is made the first time anything reaches it: its name, a
// subclass being made, or an overload test against it. Its place
// on its owner is held by an accessor until then, so names keep
// their order; assigning to the name replaces the class there.
function slot(n) {
  var C = slots[n];
  if (C !== undefined) return C;
  C = slots[n] = makes[n]();
  // What sat at the name before (enumerations and classes nested in
  // the class) is carried over onto it; a nested class reaching this
  // one meanwhile finds it made.
  var prior = priors[n];
  if (prior) for (var k in prior) if (!(k in C)) C[k] = prior[k];
  // Members of the base are reached unless the class declares the
  // same name, instance and static.
  if (bases[n] >= 0) {
    var P = slot(bases[n]);
    Object.setPrototypeOf(C.prototype, P.prototype);
    Object.setPrototypeOf(C, P);
  } else if (ends[n]) {
    Object.setPrototypeOf(C.prototype, objectsEnd);
    Object.setPrototypeOf(C, classesEnd);
  }
  return C;
}
// The owner comes resolved for a class in a plain namespace; a class
// nested in another has its path resolved here.
function lazy(n, owner, name, base, make, end) {
  if (owner === null) { var at = ns(name); owner = at.owner; name = at.name; }
  makes[n] = make; bases[n] = base; priors[n] = owner[name]; ends[n] = end;
  Object.defineProperty(owner, name, {
    get: function () {
      var C = slot(n);
      Object.defineProperty(owner, name, { value: C, writable: true, enumerable: true, configurable: true });
      return C;
    },
    set: function (v) {
      Object.defineProperty(this, name, { value: v, writable: true, enumerable: true, configurable: true });
    },
    enumerable: true, configurable: true
  });
}
/* The bound classes, written by the generator. */
})(this);
