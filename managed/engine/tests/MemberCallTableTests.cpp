// Every engine class's members whose whole behaviour is one internal call,
// one table per class: each member, called through its class record as
// script invocation calls it, reaches the call its row names.

#include <cstring>
#include <string>

#include "managed/engine/GUI.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/ManagedMemberTable.h"

namespace member_call_table_tests
{
using managed_member_table::ExpectReaches;

class MemberCallTables : public EngineWorldTest
{
};

TEST_F(MemberCallTables, Object)
{
    ExpectReaches(
        "DazazEngine.Object",
        {
            {"ToString", "Object::ToString"},
            {"get_name", "Object::get_name"},
            {"set_name", "Object::set_name"},
            {"get_hideFlags", "Object::get_hideFlags"},
            {"set_hideFlags", "Object::set_hideFlags"},
            {"Destroy(Object,Single)", "Object::Destroy"},
            {"Destroy(Object)", "Object::Destroy"},
            {"DestroyObject(Object,Single)", "Object::DestroyObject"},
            {"DestroyObject(Object)", "Object::DestroyObject"},
            {"DestroyImmediate(Object,Boolean)", "Object::DestroyImmediate"},
            {"DestroyImmediate(Object)", "Object::DestroyImmediate"},
            {"DontDestroyOnLoad", "Object::DontDestroyOnLoad"},
            {"FindObjectsOfType", "Object::FindObjectsOfType"},
            {"FindSceneObjectsOfType", "Object::FindSceneObjectsOfType"},
            {"FindObjectsOfTypeIncludingAssets", "Object::FindObjectsOfTypeIncludingAssets"},
            {"FindObjectOfType", "Object::FindObjectsOfType"},
            {"DoesObjectWithInstanceIDExist", "Object::DoesObjectWithInstanceIDExist"},
            {"EnsureRunningOnMainThread", "Object::EnsureRunningOnMainThread"},
            {"GetOffsetOfInstanceIDInCPlusPlusObject", "Object::GetOffsetOfInstanceIDInCPlusPlusObject"},
            {"Internal_CloneSingle", "Object::Internal_CloneSingle"},
            {"Internal_CloneSingleWithParent", "Object::Internal_CloneSingleWithParent"},
            {"Internal_InstantiateSingle", "Object::INTERNAL_CALL_Internal_InstantiateSingle"},
            {"Internal_InstantiateSingleWithParent", "Object::INTERNAL_CALL_Internal_InstantiateSingleWithParent"},
            {"Instantiate(Object,Transform)", "Object::Internal_CloneSingle"},
            {"Instantiate(Object,Transform,Boolean)", "Object::Internal_CloneSingle"},
            {"Instantiate(Object,Vector3,Quaternion,Transform)", "Object::INTERNAL_CALL_Internal_InstantiateSingle"},
        });
    ExpectReaches("DazazEngine.Motion", {
                                            {"get_averageDuration", "Motion::get_averageDuration"},
                                            {"get_averageAngularSpeed", "Motion::get_averageAngularSpeed"},
                                            {"get_averageSpeed", "Motion::INTERNAL_get_averageSpeed"},
                                            {"get_apparentSpeed", "Motion::get_apparentSpeed"},
                                            {"get_isLooping", "Motion::get_isLooping"},
                                            {"get_legacy", "Motion::get_legacy"},
                                            {"get_isHumanMotion", "Motion::get_isHumanMotion"},
                                        });
}

TEST_F(MemberCallTables, ComponentMembers)
{
    ExpectReaches("DazazEngine.Component",
                  {
                      {"get_gameObject", "Component::get_gameObject"},
                      {"get_transform", "Component::get_transform"},
                      {"GetComponent(Type)", "Component::get_gameObject"},
                      {"GetComponentFastPath", "Component::GetComponentFastPath"},
                      {"GetComponentInChildren(Type,Boolean)", "Component::get_gameObject"},
                      {"GetComponentInChildren(Type)", "Component::get_gameObject"},
                      {"GetComponentsInChildren(Type,Boolean)", "Component::get_gameObject"},
                      {"GetComponentsInChildren(Type)", "Component::get_gameObject"},
                      {"GetComponentInParent", "Component::get_gameObject"},
                      {"GetComponentsInParent(Type,Boolean)", "Component::get_gameObject"},
                      {"GetComponentsInParent(Type)", "Component::get_gameObject"},
                      {"GetComponents(Type)", "Component::get_gameObject"},
                      {"GetComponents(Type,Object)", "Component::GetComponentsForListInternal"},
                      {"get_tag", "Component::get_gameObject"},
                      {"set_tag", "Component::get_gameObject"},
                      {"CompareTag", "Component::CompareTag"},
                      {"SendMessageUpwards(String,Object,Int32)", "Component::SendMessageUpwards"},
                      {"SendMessageUpwards(String,Object)", "Component::SendMessageUpwards"},
                      {"SendMessageUpwards(String)", "Component::SendMessageUpwards"},
                      {"SendMessageUpwards(String,Int32)", "Component::SendMessageUpwards"},
                      {"SendMessage(String,Object,Int32)", "Component::SendMessage"},
                      {"SendMessage(String,Object)", "Component::SendMessage"},
                      {"SendMessage(String)", "Component::SendMessage"},
                      {"SendMessage(String,Int32)", "Component::SendMessage"},
                      {"BroadcastMessage(String,Object,Int32)", "Component::BroadcastMessage"},
                      {"BroadcastMessage(String,Object)", "Component::BroadcastMessage"},
                      {"BroadcastMessage(String)", "Component::BroadcastMessage"},
                      {"BroadcastMessage(String,Int32)", "Component::BroadcastMessage"},
                  });
}

TEST_F(MemberCallTables, Component)
{
    ExpectReaches("DazazEngine.Behaviour", {
                                               {"get_enabled", "Behaviour::get_enabled"},
                                               {"set_enabled", "Behaviour::set_enabled"},
                                               {"get_isActiveAndEnabled", "Behaviour::get_isActiveAndEnabled"},
                                           });
    ExpectReaches("DazazEngine.MonoBehaviour",
                  {
                      {"Invoke", "MonoBehaviour::Invoke"},
                      {"InvokeRepeating", "MonoBehaviour::InvokeRepeating"},
                      {"CancelInvoke(String)", "MonoBehaviour::CancelInvoke"},
                      {"CancelInvoke()", "MonoBehaviour::Internal_CancelInvokeAll"},
                      {"IsInvoking(String)", "MonoBehaviour::IsInvoking"},
                      {"IsInvoking()", "MonoBehaviour::Internal_IsInvokingAll"},
                      {"StartCoroutine(IEnumerator)", "MonoBehaviour::StartCoroutine_Auto_Internal"},
                      {"StartCoroutine_Auto", "MonoBehaviour::StartCoroutine_Auto_Internal"},
                      {"StartCoroutine(String,Object)", "MonoBehaviour::StartCoroutine"},
                      {"StartCoroutine(String)", "MonoBehaviour::StartCoroutine"},
                      {"StopCoroutine(String)", "MonoBehaviour::StopCoroutine"},
                      {"StopCoroutine(IEnumerator)", "MonoBehaviour::StopCoroutineViaEnumerator_Auto"},
                      {"StopCoroutine(Coroutine)", "MonoBehaviour::StopCoroutine_Auto"},
                      {"StopAllCoroutines", "MonoBehaviour::StopAllCoroutines"},
                      {"get_useGUILayout", "MonoBehaviour::get_useGUILayout"},
                      {"set_useGUILayout", "MonoBehaviour::set_useGUILayout"},
                  });
    ExpectReaches("DazazEngine.ScriptableObject",
                  {
                      {"CreateInstance(String)", "ScriptableObject::CreateInstance"},
                      {"CreateInstance(Type)", "ScriptableObject::CreateInstanceFromType"},
                  });
}

TEST_F(MemberCallTables, GameObject)
{
    ExpectReaches("DazazEngine.GameObject",
                  {
                      {"CreatePrimitive", "GameObject::CreatePrimitive"},
                      {"AddComponent", "GameObject::Internal_AddComponentWithType"},
                      {"GetComponent(Type)", "GameObject::GetComponent"},
                      {"GetComponentFastPath", "GameObject::GetComponentFastPath"},
                      {"GetComponentInChildren(Type,Boolean)", "GameObject::GetComponentInChildren"},
                      {"GetComponentInChildren(Type)", "GameObject::GetComponentInChildren"},
                      {"GetComponentInParent", "GameObject::GetComponentInParent"},
                      {"GetComponentsInternal", "GameObject::GetComponentsInternal"},
                      {"GetComponents(Type)", "GameObject::GetComponentsInternal"},
                      {"GetComponents(Type,Object)", "GameObject::GetComponentsInternal"},
                      {"GetComponentsInChildren(Type,Boolean)", "GameObject::GetComponentsInternal"},
                      {"GetComponentsInChildren(Type)", "GameObject::GetComponentsInternal"},
                      {"GetComponentsInParent(Type,Boolean)", "GameObject::GetComponentsInternal"},
                      {"GetComponentsInParent(Type)", "GameObject::GetComponentsInternal"},
                      {"get_transform", "GameObject::get_transform"},
                      {"get_layer", "GameObject::get_layer"},
                      {"set_layer", "GameObject::set_layer"},
                      {"SetActive", "GameObject::SetActive"},
                      {"get_activeSelf", "GameObject::get_activeSelf"},
                      {"get_activeInHierarchy", "GameObject::get_activeInHierarchy"},
                      {"get_isStatic", "GameObject::get_isStatic"},
                      {"set_isStatic", "GameObject::set_isStatic"},
                      {"get_isStaticBatchable", "GameObject::get_isStaticBatchable"},
                      {"get_tag", "GameObject::get_tag"},
                      {"set_tag", "GameObject::set_tag"},
                      {"CompareTag", "GameObject::CompareTag"},
                      {"FindGameObjectWithTag", "GameObject::FindGameObjectWithTag"},
                      {"FindWithTag", "GameObject::FindGameObjectWithTag"},
                      {"FindGameObjectsWithTag", "GameObject::FindGameObjectsWithTag"},
                      {"get_scene", "GameObject::INTERNAL_get_scene"},
                      {"SendMessageUpwards(String,Object,Int32)", "GameObject::SendMessageUpwards"},
                      {"SendMessageUpwards(String,Object)", "GameObject::SendMessageUpwards"},
                      {"SendMessageUpwards(String)", "GameObject::SendMessageUpwards"},
                      {"SendMessageUpwards(String,Int32)", "GameObject::SendMessageUpwards"},
                      {"SendMessage(String,Object,Int32)", "GameObject::SendMessage"},
                      {"SendMessage(String,Object)", "GameObject::SendMessage"},
                      {"SendMessage(String)", "GameObject::SendMessage"},
                      {"SendMessage(String,Int32)", "GameObject::SendMessage"},
                      {"BroadcastMessage(String,Object,Int32)", "GameObject::BroadcastMessage"},
                      {"BroadcastMessage(String,Object)", "GameObject::BroadcastMessage"},
                      {"BroadcastMessage(String)", "GameObject::BroadcastMessage"},
                      {"BroadcastMessage(String,Int32)", "GameObject::BroadcastMessage"},
                  });
}

TEST_F(MemberCallTables, SceneManager)
{
    ExpectReaches("DazazEngine.SceneManagement.Scene", {
                                                           {"IsValid", "Scene::IsValidInternal"},
                                                           {"get_path", "Scene::GetPathInternal"},
                                                           {"get_name", "Scene::GetNameInternal"},
                                                           {"get_isLoaded", "Scene::GetIsLoadedInternal"},
                                                           {"get_isDirty", "Scene::GetIsDirtyInternal"},
                                                           {"get_buildIndex", "Scene::GetBuildIndexInternal"},
                                                           {"get_rootCount", "Scene::GetRootCountInternal"},
                                                           {"GetRootGameObjects()", "Scene::GetRootCountInternal"},
                                                       });
    ExpectReaches("DazazEngine.SceneManagement.SceneManager",
                  {
                      {"get_sceneCount", "SceneManager::get_sceneCount"},
                      {"get_sceneCountInBuildSettings", "SceneManager::get_sceneCountInBuildSettings"},
                      {"GetActiveScene", "SceneManager::INTERNAL_CALL_GetActiveScene"},
                      {"SetActiveScene", "SceneManager::INTERNAL_CALL_SetActiveScene"},
                      {"GetSceneByPath", "SceneManager::INTERNAL_CALL_GetSceneByPath"},
                      {"GetSceneByName", "SceneManager::INTERNAL_CALL_GetSceneByName"},
                      {"GetSceneByBuildIndex", "SceneManager::INTERNAL_CALL_GetSceneByBuildIndex"},
                      {"GetSceneAt", "SceneManager::INTERNAL_CALL_GetSceneAt"},
                      {"LoadSceneAsyncNameIndexInternal", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"LoadScene(String)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"LoadScene(Int32)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"LoadSceneAsync(String)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"LoadSceneAsync(Int32)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"UnloadScene", "SceneManager::INTERNAL_CALL_UnloadSceneAsyncInternal"},
                      {"LoadScene(String,Int32)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"LoadScene(Int32,Int32)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"LoadSceneAsync(String,Int32)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"LoadSceneAsync(Int32,Int32)", "SceneManager::LoadSceneAsyncNameIndexInternal"},
                      {"CreateScene", "SceneManager::INTERNAL_CALL_CreateScene"},
                      {"UnloadSceneAsyncInternal", "SceneManager::INTERNAL_CALL_UnloadSceneAsyncInternal"},
                      {"UnloadSceneNameIndexInternal", "SceneManager::UnloadSceneNameIndexInternal"},
                      {"UnloadSceneAsync(String)", "SceneManager::UnloadSceneNameIndexInternal"},
                      {"UnloadSceneAsync(Int32)", "SceneManager::UnloadSceneNameIndexInternal"},
                      {"UnloadSceneAsync(Scene)", "SceneManager::INTERNAL_CALL_UnloadSceneAsyncInternal"},
                      {"MergeScenes", "SceneManager::INTERNAL_CALL_MergeScenes"},
                      {"MoveGameObjectToScene", "SceneManager::INTERNAL_CALL_MoveGameObjectToScene"},
                  });
}

TEST_F(MemberCallTables, Transform)
{
    ExpectReaches(
        "DazazEngine.Transform",
        {
            {"get_position", "Transform::INTERNAL_get_position"},
            {"set_position", "Transform::INTERNAL_set_position"},
            {"get_localPosition", "Transform::INTERNAL_get_localPosition"},
            {"set_localPosition", "Transform::INTERNAL_set_localPosition"},
            {"get_rotation", "Transform::INTERNAL_get_rotation"},
            {"set_rotation", "Transform::INTERNAL_set_rotation"},
            {"get_localRotation", "Transform::INTERNAL_get_localRotation"},
            {"set_localRotation", "Transform::INTERNAL_set_localRotation"},
            {"get_localScale", "Transform::INTERNAL_get_localScale"},
            {"set_localScale", "Transform::INTERNAL_set_localScale"},
            {"get_lossyScale", "Transform::INTERNAL_get_lossyScale"},
            {"get_worldToLocalMatrix", "Transform::INTERNAL_get_worldToLocalMatrix"},
            {"get_localToWorldMatrix", "Transform::INTERNAL_get_localToWorldMatrix"},
            {"get_eulerAngles", "Transform::INTERNAL_get_rotation"},
            {"get_localEulerAngles", "Transform::INTERNAL_get_localRotation"},
            {"get_right", "Transform::INTERNAL_get_rotation"},
            {"get_up", "Transform::INTERNAL_get_rotation"},
            {"get_forward", "Transform::INTERNAL_get_rotation"},
            {"get_parent", "Transform::get_parentInternal"},
            {"set_parent", "Transform::set_parentInternal"},
            {"get_parentInternal", "Transform::get_parentInternal"},
            {"set_parentInternal", "Transform::set_parentInternal"},
            {"SetParent(Transform)", "Transform::SetParent"},
            {"SetParent(Transform,Boolean)", "Transform::SetParent"},
            {"SetPositionAndRotation", "Transform::INTERNAL_CALL_SetPositionAndRotation"},
            {"Translate(Vector3)", "Transform::INTERNAL_get_position"},
            {"Translate(Vector3,Int32)", "Transform::INTERNAL_get_position"},
            {"Translate(Single,Single,Single)", "Transform::INTERNAL_get_position"},
            {"Translate(Single,Single,Single,Int32)", "Transform::INTERNAL_get_position"},
            {"Translate(Vector3,Transform)", "Transform::INTERNAL_get_position"},
            {"Translate(Single,Single,Single,Transform)", "Transform::INTERNAL_get_position"},
            {"Rotate(Vector3,Single,Int32)", "Transform::INTERNAL_CALL_RotateAroundInternal"},
            {"RotateAround(Vector3,Vector3,Single)", "Transform::INTERNAL_get_position"},
            {"RotateAround(Vector3,Single)", "Transform::INTERNAL_CALL_RotateAroundInternal"},
            {"RotateAroundInternal", "Transform::INTERNAL_CALL_RotateAroundInternal"},
            {"LookAt(Vector3)", "Transform::INTERNAL_CALL_LookAt"},
            {"LookAt(Vector3,Vector3)", "Transform::INTERNAL_CALL_LookAt"},
            {"TransformDirection(Vector3)", "Transform::INTERNAL_CALL_TransformDirection"},
            {"TransformDirection(Single,Single,Single)", "Transform::INTERNAL_CALL_TransformDirection"},
            {"InverseTransformDirection(Vector3)", "Transform::INTERNAL_CALL_InverseTransformDirection"},
            {"InverseTransformDirection(Single,Single,Single)", "Transform::INTERNAL_CALL_InverseTransformDirection"},
            {"TransformVector(Vector3)", "Transform::INTERNAL_CALL_TransformVector"},
            {"TransformVector(Single,Single,Single)", "Transform::INTERNAL_CALL_TransformVector"},
            {"InverseTransformVector(Vector3)", "Transform::INTERNAL_CALL_InverseTransformVector"},
            {"InverseTransformVector(Single,Single,Single)", "Transform::INTERNAL_CALL_InverseTransformVector"},
            {"TransformPoint(Vector3)", "Transform::INTERNAL_CALL_TransformPoint"},
            {"TransformPoint(Single,Single,Single)", "Transform::INTERNAL_CALL_TransformPoint"},
            {"InverseTransformPoint(Vector3)", "Transform::INTERNAL_CALL_InverseTransformPoint"},
            {"InverseTransformPoint(Single,Single,Single)", "Transform::INTERNAL_CALL_InverseTransformPoint"},
            {"get_root", "Transform::get_root"},
            {"get_childCount", "Transform::get_childCount"},
            {"GetChild", "Transform::GetChild"},
            {"DetachChildren", "Transform::DetachChildren"},
            {"SetAsFirstSibling", "Transform::SetAsFirstSibling"},
            {"SetAsLastSibling", "Transform::SetAsLastSibling"},
            {"SetSiblingIndex", "Transform::SetSiblingIndex"},
            {"GetSiblingIndex", "Transform::GetSiblingIndex"},
            {"Find", "Transform::Find"},
            {"IsChildOf", "Transform::IsChildOf"},
            {"get_hasChanged", "Transform::get_hasChanged"},
            {"set_hasChanged", "Transform::set_hasChanged"},
            {"get_hierarchyCapacity", "Transform::get_hierarchyCapacity"},
            {"set_hierarchyCapacity", "Transform::set_hierarchyCapacity"},
            {"get_hierarchyCount", "Transform::get_hierarchyCount"},
            {"Rotate(Single,Single,Single)", "Quaternion::INTERNAL_CALL_Internal_FromEulerRad"},
        });
}

TEST_F(MemberCallTables, Vector)
{
    ExpectReaches("DazazEngine.Vector3",
                  {
                      {"Slerp", "Vector3::INTERNAL_CALL_Slerp"},
                      {"SlerpUnclamped", "Vector3::INTERNAL_CALL_SlerpUnclamped"},
                      {"OrthoNormalize(Vector3&,Vector3&)", "Vector3::INTERNAL_CALL_Internal_OrthoNormalize2"},
                      {"OrthoNormalize(Vector3&,Vector3&,Vector3&)", "Vector3::INTERNAL_CALL_Internal_OrthoNormalize3"},
                      {"RotateTowards", "Vector3::INTERNAL_CALL_RotateTowards"},
                  });
}

TEST_F(MemberCallTables, Quaternion)
{
    ExpectReaches("DazazEngine.Quaternion",
                  {
                      {"RotateTowards", "Quaternion::INTERNAL_CALL_SlerpUnclamped"},
                      {"AngleAxis", "Quaternion::INTERNAL_CALL_AngleAxis"},
                      {"ToAngleAxis", "Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad"},
                      {"FromToRotation", "Quaternion::INTERNAL_CALL_FromToRotation"},
                      {"SetFromToRotation", "Quaternion::INTERNAL_CALL_FromToRotation"},
                      {"LookRotation(Vector3,Vector3)", "Quaternion::INTERNAL_CALL_LookRotation"},
                      {"LookRotation(Vector3)", "Quaternion::INTERNAL_CALL_LookRotation"},
                      {"SetLookRotation(Vector3)", "Quaternion::INTERNAL_CALL_LookRotation"},
                      {"SetLookRotation(Vector3,Vector3)", "Quaternion::INTERNAL_CALL_LookRotation"},
                      {"Slerp", "Quaternion::INTERNAL_CALL_Slerp"},
                      {"SlerpUnclamped", "Quaternion::INTERNAL_CALL_SlerpUnclamped"},
                      {"Lerp", "Quaternion::INTERNAL_CALL_Lerp"},
                      {"LerpUnclamped", "Quaternion::INTERNAL_CALL_LerpUnclamped"},
                      {"Inverse", "Quaternion::INTERNAL_CALL_Inverse"},
                      {"get_eulerAngles", "Quaternion::INTERNAL_CALL_Internal_ToEulerRad"},
                      {"set_eulerAngles", "Quaternion::INTERNAL_CALL_Internal_FromEulerRad"},
                      {"Euler(Single,Single,Single)", "Quaternion::INTERNAL_CALL_Internal_FromEulerRad"},
                      {"Euler(Vector3)", "Quaternion::INTERNAL_CALL_Internal_FromEulerRad"},
                  });
}

TEST_F(MemberCallTables, Matrix4x4)
{
    ExpectReaches("DazazEngine.Matrix4x4", {
                                               {"TRS", "Matrix4x4::INTERNAL_CALL_TRS"},
                                               {"SetTRS", "Matrix4x4::INTERNAL_CALL_TRS"},
                                               {"Inverse", "Matrix4x4::INTERNAL_CALL_Inverse"},
                                               {"get_inverse", "Matrix4x4::INTERNAL_CALL_Inverse"},
                                               {"Transpose", "Matrix4x4::INTERNAL_CALL_Transpose"},
                                               {"get_transpose", "Matrix4x4::INTERNAL_CALL_Transpose"},
                                               {"Determinant", "Matrix4x4::INTERNAL_CALL_Determinant"},
                                               {"get_determinant", "Matrix4x4::INTERNAL_CALL_Determinant"},
                                               {"get_isIdentity", "Matrix4x4::get_isIdentity"},
                                               {"Ortho", "Matrix4x4::INTERNAL_CALL_Ortho"},
                                               {"Perspective", "Matrix4x4::INTERNAL_CALL_Perspective"},
                                               {"LookAt", "Matrix4x4::INTERNAL_CALL_LookAt"},
                                           });
}

TEST_F(MemberCallTables, Physics)
{
    ExpectReaches("DazazEngine.Collider", {
                                              {"get_material", "Collider::get_material"},
                                              {"set_material", "Collider::set_material"},
                                              {"get_attachedRigidbody", "Collider::get_attachedRigidbody"},
                                              {"get_enabled", "Collider::get_enabled"},
                                              {"set_enabled", "Collider::set_enabled"},
                                              {"get_isTrigger", "Collider::get_isTrigger"},
                                              {"set_isTrigger", "Collider::set_isTrigger"},
                                              {"get_contactOffset", "Collider::get_contactOffset"},
                                              {"set_contactOffset", "Collider::set_contactOffset"},
                                              {"get_sharedMaterial", "Collider::get_sharedMaterial"},
                                              {"set_sharedMaterial", "Collider::set_sharedMaterial"},
                                              {"get_bounds", "Collider::INTERNAL_get_bounds"},
                                              {"ClosestPointOnBounds", "Collider::INTERNAL_CALL_ClosestPointOnBounds"},
                                              {"ClosestPoint", "Collider::INTERNAL_CALL_ClosestPoint"},
                                              {"Internal_Raycast", "Collider::INTERNAL_CALL_Internal_Raycast"},
                                              {"Raycast", "Collider::INTERNAL_CALL_Internal_Raycast"},
                                          });
    ExpectReaches("DazazEngine.PhysicMaterial", {
                                                    {"get_dynamicFriction", "PhysicMaterial::get_dynamicFriction"},
                                                    {"set_dynamicFriction", "PhysicMaterial::set_dynamicFriction"},
                                                    {"get_staticFriction", "PhysicMaterial::get_staticFriction"},
                                                    {"set_staticFriction", "PhysicMaterial::set_staticFriction"},
                                                    {"get_bounciness", "PhysicMaterial::get_bounciness"},
                                                    {"set_bounciness", "PhysicMaterial::set_bounciness"},
                                                    {"get_frictionCombine", "PhysicMaterial::get_frictionCombine"},
                                                    {"set_frictionCombine", "PhysicMaterial::set_frictionCombine"},
                                                    {"get_bounceCombine", "PhysicMaterial::get_bounceCombine"},
                                                    {"set_bounceCombine", "PhysicMaterial::set_bounceCombine"},
                                                });
    ExpectReaches(
        "DazazEngine.Rigidbody",
        {
            {"get_mass", "Rigidbody::get_mass"},
            {"set_mass", "Rigidbody::set_mass"},
            {"get_drag", "Rigidbody::get_drag"},
            {"set_drag", "Rigidbody::set_drag"},
            {"get_angularDrag", "Rigidbody::get_angularDrag"},
            {"set_angularDrag", "Rigidbody::set_angularDrag"},
            {"get_useGravity", "Rigidbody::get_useGravity"},
            {"set_useGravity", "Rigidbody::set_useGravity"},
            {"get_isKinematic", "Rigidbody::get_isKinematic"},
            {"set_isKinematic", "Rigidbody::set_isKinematic"},
            {"get_velocity", "Rigidbody::INTERNAL_get_velocity"},
            {"set_velocity", "Rigidbody::INTERNAL_set_velocity"},
            {"AddForce(Vector3,ForceMode)", "Rigidbody::INTERNAL_CALL_AddForce"},
            {"AddForce(Vector3)", "Rigidbody::INTERNAL_CALL_AddForce"},
            {"AddExplosionForce(Single,Vector3,Single,Single,ForceMode)", "Rigidbody::INTERNAL_CALL_AddExplosionForce"},
            {"AddExplosionForce(Single,Vector3,Single)", "Rigidbody::INTERNAL_CALL_AddExplosionForce"},
            {"Sleep", "Rigidbody::INTERNAL_CALL_Sleep"},
            {"WakeUp", "Rigidbody::INTERNAL_CALL_WakeUp"},
            {"IsSleeping", "Rigidbody::INTERNAL_CALL_IsSleeping"},
            {"get_maxDepenetrationVelocity", "Rigidbody::get_maxDepenetrationVelocity"},
            {"set_maxDepenetrationVelocity", "Rigidbody::set_maxDepenetrationVelocity"},
            {"get_freezeRotation", "Rigidbody::get_freezeRotation"},
            {"set_freezeRotation", "Rigidbody::set_freezeRotation"},
            {"get_constraints", "Rigidbody::get_constraints"},
            {"set_constraints", "Rigidbody::set_constraints"},
            {"get_collisionDetectionMode", "Rigidbody::get_collisionDetectionMode"},
            {"set_collisionDetectionMode", "Rigidbody::set_collisionDetectionMode"},
            {"get_detectCollisions", "Rigidbody::get_detectCollisions"},
            {"set_detectCollisions", "Rigidbody::set_detectCollisions"},
            {"get_interpolation", "Rigidbody::get_interpolation"},
            {"set_interpolation", "Rigidbody::set_interpolation"},
            {"get_solverIterations", "Rigidbody::get_solverIterations"},
            {"set_solverIterations", "Rigidbody::set_solverIterations"},
            {"get_solverVelocityIterations", "Rigidbody::get_solverVelocityIterations"},
            {"set_solverVelocityIterations", "Rigidbody::set_solverVelocityIterations"},
            {"get_sleepThreshold", "Rigidbody::get_sleepThreshold"},
            {"set_sleepThreshold", "Rigidbody::set_sleepThreshold"},
            {"get_maxAngularVelocity", "Rigidbody::get_maxAngularVelocity"},
            {"set_maxAngularVelocity", "Rigidbody::set_maxAngularVelocity"},
            {"get_angularVelocity", "Rigidbody::INTERNAL_get_angularVelocity"},
            {"set_angularVelocity", "Rigidbody::INTERNAL_set_angularVelocity"},
            {"get_centerOfMass", "Rigidbody::INTERNAL_get_centerOfMass"},
            {"set_centerOfMass", "Rigidbody::INTERNAL_set_centerOfMass"},
            {"get_worldCenterOfMass", "Rigidbody::INTERNAL_get_worldCenterOfMass"},
            {"get_inertiaTensorRotation", "Rigidbody::INTERNAL_get_inertiaTensorRotation"},
            {"set_inertiaTensorRotation", "Rigidbody::INTERNAL_set_inertiaTensorRotation"},
            {"get_inertiaTensor", "Rigidbody::INTERNAL_get_inertiaTensor"},
            {"set_inertiaTensor", "Rigidbody::INTERNAL_set_inertiaTensor"},
            {"get_position", "Rigidbody::INTERNAL_get_position"},
            {"set_position", "Rigidbody::INTERNAL_set_position"},
            {"get_rotation", "Rigidbody::INTERNAL_get_rotation"},
            {"set_rotation", "Rigidbody::INTERNAL_set_rotation"},
            {"SetDensity", "Rigidbody::INTERNAL_CALL_SetDensity"},
            {"AddForce(Single,Single,Single,ForceMode)", "Rigidbody::INTERNAL_CALL_AddForce"},
            {"AddForce(Single,Single,Single)", "Rigidbody::INTERNAL_CALL_AddForce"},
            {"AddRelativeForce(Vector3,ForceMode)", "Rigidbody::INTERNAL_CALL_AddRelativeForce"},
            {"AddRelativeForce(Vector3)", "Rigidbody::INTERNAL_CALL_AddRelativeForce"},
            {"AddRelativeForce(Single,Single,Single,ForceMode)", "Rigidbody::INTERNAL_CALL_AddRelativeForce"},
            {"AddRelativeForce(Single,Single,Single)", "Rigidbody::INTERNAL_CALL_AddRelativeForce"},
            {"AddTorque(Vector3,ForceMode)", "Rigidbody::INTERNAL_CALL_AddTorque"},
            {"AddTorque(Vector3)", "Rigidbody::INTERNAL_CALL_AddTorque"},
            {"AddTorque(Single,Single,Single,ForceMode)", "Rigidbody::INTERNAL_CALL_AddTorque"},
            {"AddTorque(Single,Single,Single)", "Rigidbody::INTERNAL_CALL_AddTorque"},
            {"AddRelativeTorque(Vector3,ForceMode)", "Rigidbody::INTERNAL_CALL_AddRelativeTorque"},
            {"AddRelativeTorque(Vector3)", "Rigidbody::INTERNAL_CALL_AddRelativeTorque"},
            {"AddRelativeTorque(Single,Single,Single,ForceMode)", "Rigidbody::INTERNAL_CALL_AddRelativeTorque"},
            {"AddRelativeTorque(Single,Single,Single)", "Rigidbody::INTERNAL_CALL_AddRelativeTorque"},
            {"AddForceAtPosition(Vector3,Vector3,ForceMode)", "Rigidbody::INTERNAL_CALL_AddForceAtPosition"},
            {"AddForceAtPosition(Vector3,Vector3)", "Rigidbody::INTERNAL_CALL_AddForceAtPosition"},
            {"AddExplosionForce(Single,Vector3,Single,Single)", "Rigidbody::INTERNAL_CALL_AddExplosionForce"},
            {"ClosestPointOnBounds", "Rigidbody::INTERNAL_CALL_ClosestPointOnBounds"},
            {"GetRelativePointVelocity", "Rigidbody::INTERNAL_CALL_GetRelativePointVelocity"},
            {"GetPointVelocity", "Rigidbody::INTERNAL_CALL_GetPointVelocity"},
            {"MovePosition", "Rigidbody::INTERNAL_CALL_MovePosition"},
            {"MoveRotation", "Rigidbody::INTERNAL_CALL_MoveRotation"},
            {"ResetCenterOfMass", "Rigidbody::INTERNAL_CALL_ResetCenterOfMass"},
            {"ResetInertiaTensor", "Rigidbody::INTERNAL_CALL_ResetInertiaTensor"},
            {"SweepTest(Vector3,RaycastHit&,Single,QueryTriggerInteraction)", "Rigidbody::INTERNAL_CALL_SweepTest"},
            {"SweepTest(Vector3,RaycastHit&,Single)", "Rigidbody::INTERNAL_CALL_SweepTest"},
            {"SweepTest(Vector3,RaycastHit&)", "Rigidbody::INTERNAL_CALL_SweepTest"},
            {"SweepTestAll(Vector3,Single,QueryTriggerInteraction)", "Rigidbody::INTERNAL_CALL_SweepTestAll"},
            {"SweepTestAll(Vector3,Single)", "Rigidbody::INTERNAL_CALL_SweepTestAll"},
            {"SweepTestAll(Vector3)", "Rigidbody::INTERNAL_CALL_SweepTestAll"},
        });
    ExpectReaches("DazazEngine.ConstantForce", {
                                                   {"get_force", "ConstantForce::INTERNAL_get_force"},
                                                   {"set_force", "ConstantForce::INTERNAL_set_force"},
                                                   {"get_relativeForce", "ConstantForce::INTERNAL_get_relativeForce"},
                                                   {"set_relativeForce", "ConstantForce::INTERNAL_set_relativeForce"},
                                                   {"get_torque", "ConstantForce::INTERNAL_get_torque"},
                                                   {"set_torque", "ConstantForce::INTERNAL_set_torque"},
                                                   {"get_relativeTorque", "ConstantForce::INTERNAL_get_relativeTorque"},
                                                   {"set_relativeTorque", "ConstantForce::INTERNAL_set_relativeTorque"},
                                               });
    ExpectReaches("DazazEngine.BoxCollider", {
                                                 {"get_center", "BoxCollider::INTERNAL_get_center"},
                                                 {"set_center", "BoxCollider::INTERNAL_set_center"},
                                                 {"get_size", "BoxCollider::INTERNAL_get_size"},
                                                 {"set_size", "BoxCollider::INTERNAL_set_size"},
                                             });
    ExpectReaches("DazazEngine.SphereCollider", {
                                                    {"get_center", "SphereCollider::INTERNAL_get_center"},
                                                    {"set_center", "SphereCollider::INTERNAL_set_center"},
                                                    {"get_radius", "SphereCollider::get_radius"},
                                                    {"set_radius", "SphereCollider::set_radius"},
                                                });
    ExpectReaches("DazazEngine.CapsuleCollider", {
                                                     {"get_center", "CapsuleCollider::INTERNAL_get_center"},
                                                     {"set_center", "CapsuleCollider::INTERNAL_set_center"},
                                                     {"get_radius", "CapsuleCollider::get_radius"},
                                                     {"set_radius", "CapsuleCollider::set_radius"},
                                                     {"get_height", "CapsuleCollider::get_height"},
                                                     {"set_height", "CapsuleCollider::set_height"},
                                                     {"get_direction", "CapsuleCollider::get_direction"},
                                                     {"set_direction", "CapsuleCollider::set_direction"},
                                                 });
    ExpectReaches("DazazEngine.ContactPoint", {
                                                  {"get_thisCollider", "ContactPoint::ColliderFromInstanceId"},
                                                  {"get_otherCollider", "ContactPoint::ColliderFromInstanceId"},
                                                  {"ColliderFromInstanceId", "ContactPoint::ColliderFromInstanceId"},
                                              });
    ExpectReaches(
        "DazazEngine.Physics",
        {
            {"get_gravity", "Physics::INTERNAL_get_gravity"},
            {"set_gravity", "Physics::INTERNAL_set_gravity"},
            {"get_defaultContactOffset", "Physics::get_defaultContactOffset"},
            {"set_defaultContactOffset", "Physics::set_defaultContactOffset"},
            {"get_bounceThreshold", "Physics::get_bounceThreshold"},
            {"set_bounceThreshold", "Physics::set_bounceThreshold"},
            {"get_defaultSolverIterations", "Physics::get_defaultSolverIterations"},
            {"set_defaultSolverIterations", "Physics::set_defaultSolverIterations"},
            {"get_defaultSolverVelocityIterations", "Physics::get_defaultSolverVelocityIterations"},
            {"set_defaultSolverVelocityIterations", "Physics::set_defaultSolverVelocityIterations"},
            {"get_sleepThreshold", "Physics::get_sleepThreshold"},
            {"set_sleepThreshold", "Physics::set_sleepThreshold"},
            {"get_queriesHitTriggers", "Physics::get_queriesHitTriggers"},
            {"set_queriesHitTriggers", "Physics::set_queriesHitTriggers"},
            {"get_queriesHitBackfaces", "Physics::get_queriesHitBackfaces"},
            {"set_queriesHitBackfaces", "Physics::set_queriesHitBackfaces"},
            {"IgnoreCollision(Collider,Collider,Boolean)", "Physics::IgnoreCollision"},
            {"IgnoreCollision(Collider,Collider)", "Physics::IgnoreCollision"},
            {"IgnoreLayerCollision(Int32,Int32,Boolean)", "Physics::IgnoreLayerCollision"},
            {"IgnoreLayerCollision(Int32,Int32)", "Physics::IgnoreLayerCollision"},
            {"GetIgnoreLayerCollision", "Physics::GetIgnoreLayerCollision"},
            {"Internal_RaycastTest", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Internal_Raycast", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Vector3,Vector3,Single,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Vector3,Vector3,Single,Int32)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Vector3,Vector3,Single)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Vector3,Vector3)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Vector3,Vector3,RaycastHit&,Single,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Vector3,Vector3,RaycastHit&,Single,Int32)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Vector3,Vector3,RaycastHit&,Single)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Vector3,Vector3,RaycastHit&)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Ray,Single,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Ray,Single,Int32)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Ray,Single)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Ray)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Raycast(Ray,RaycastHit&,Single,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Ray,RaycastHit&,Single,Int32)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Ray,RaycastHit&,Single)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Ray,RaycastHit&)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"RaycastAll(Vector3,Vector3,Single,Int32,Int32)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastAll(Vector3,Vector3,Single,Int32)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastAll(Vector3,Vector3,Single)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastAll(Vector3,Vector3)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastAll(Ray,Single,Int32,Int32)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastAll(Ray,Single,Int32)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastAll(Ray,Single)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastAll(Ray)", "Physics::INTERNAL_CALL_RaycastAll"},
            {"RaycastNonAlloc(Vector3,Vector3,RaycastHit[],Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"RaycastNonAlloc(Vector3,Vector3,RaycastHit[],Single,Int32)", "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"RaycastNonAlloc(Vector3,Vector3,RaycastHit[],Single)", "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"RaycastNonAlloc(Vector3,Vector3,RaycastHit[])", "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"RaycastNonAlloc(Ray,RaycastHit[],Single,Int32,Int32)", "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"RaycastNonAlloc(Ray,RaycastHit[],Single,Int32)", "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"RaycastNonAlloc(Ray,RaycastHit[],Single)", "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"RaycastNonAlloc(Ray,RaycastHit[])", "Physics::INTERNAL_CALL_RaycastNonAlloc"},
            {"Linecast(Vector3,Vector3,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Linecast(Vector3,Vector3,Int32)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Linecast(Vector3,Vector3)", "Physics::INTERNAL_CALL_Internal_RaycastTest"},
            {"Linecast(Vector3,Vector3,RaycastHit&,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Linecast(Vector3,Vector3,RaycastHit&,Int32)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Linecast(Vector3,Vector3,RaycastHit&)", "Physics::INTERNAL_CALL_Internal_Raycast"},
            {"Internal_CapsuleCast", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3,RaycastHit&,Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3,RaycastHit&,Single,Int32)",
             "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3,RaycastHit&,Single)",
             "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3,RaycastHit&)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3,Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3,Single,Int32)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3,Single)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector3,Vector3,Single,Vector3)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCastAll(Vector3,Vector3,Single,Vector3,Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"CapsuleCastAll(Vector3,Vector3,Single,Vector3,Single,Int32)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"CapsuleCastAll(Vector3,Vector3,Single,Vector3,Single)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"CapsuleCastAll(Vector3,Vector3,Single,Vector3)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"CapsuleCastNonAlloc(Vector3,Vector3,Single,Vector3,RaycastHit[],Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"CapsuleCastNonAlloc(Vector3,Vector3,Single,Vector3,RaycastHit[],Single,Int32)",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"CapsuleCastNonAlloc(Vector3,Vector3,Single,Vector3,RaycastHit[],Single)",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"CapsuleCastNonAlloc(Vector3,Vector3,Single,Vector3,RaycastHit[])",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCast(Vector3,Single,Vector3,RaycastHit&,Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Vector3,Single,Vector3,RaycastHit&,Single,Int32)",
             "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Vector3,Single,Vector3,RaycastHit&,Single)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Vector3,Single,Vector3,RaycastHit&)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single,Single,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single,Single,Int32)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single,Single)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single,RaycastHit&,Single,Int32,Int32)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single,RaycastHit&,Single,Int32)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single,RaycastHit&,Single)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCast(Ray,Single,RaycastHit&)", "Physics::INTERNAL_CALL_Internal_CapsuleCast"},
            {"SphereCastAll(Vector3,Single,Vector3,Single,Int32,Int32)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastAll(Vector3,Single,Vector3,Single,Int32)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastAll(Vector3,Single,Vector3,Single)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastAll(Vector3,Single,Vector3)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastAll(Ray,Single,Single,Int32,Int32)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastAll(Ray,Single,Single,Int32)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastAll(Ray,Single,Single)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastAll(Ray,Single)", "Physics::INTERNAL_CALL_CapsuleCastAll"},
            {"SphereCastNonAlloc(Vector3,Single,Vector3,RaycastHit[],Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCastNonAlloc(Vector3,Single,Vector3,RaycastHit[],Single,Int32)",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCastNonAlloc(Vector3,Single,Vector3,RaycastHit[],Single)",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCastNonAlloc(Vector3,Single,Vector3,RaycastHit[])", "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCastNonAlloc(Ray,Single,RaycastHit[],Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCastNonAlloc(Ray,Single,RaycastHit[],Single,Int32)", "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCastNonAlloc(Ray,Single,RaycastHit[],Single)", "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"SphereCastNonAlloc(Ray,Single,RaycastHit[])", "Physics::INTERNAL_CALL_CapsuleCastNonAlloc"},
            {"Internal_BoxCast", "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,RaycastHit&,Quaternion,Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,RaycastHit&,Quaternion,Single,Int32)",
             "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,RaycastHit&,Quaternion,Single)",
             "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,RaycastHit&,Quaternion)", "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,RaycastHit&)", "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,Quaternion,Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,Quaternion,Single,Int32)", "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,Quaternion,Single)", "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3,Quaternion)", "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector3,Vector3,Vector3)", "Physics::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCastAll(Vector3,Vector3,Vector3,Quaternion,Single,Int32,Int32)", "Physics::INTERNAL_CALL_BoxCastAll"},
            {"BoxCastAll(Vector3,Vector3,Vector3,Quaternion,Single,Int32)", "Physics::INTERNAL_CALL_BoxCastAll"},
            {"BoxCastAll(Vector3,Vector3,Vector3,Quaternion,Single)", "Physics::INTERNAL_CALL_BoxCastAll"},
            {"BoxCastAll(Vector3,Vector3,Vector3,Quaternion)", "Physics::INTERNAL_CALL_BoxCastAll"},
            {"BoxCastAll(Vector3,Vector3,Vector3)", "Physics::INTERNAL_CALL_BoxCastAll"},
            {"BoxCastNonAlloc(Vector3,Vector3,Vector3,RaycastHit[],Quaternion,Single,Int32,Int32)",
             "Physics::INTERNAL_CALL_BoxCastNonAlloc"},
            {"BoxCastNonAlloc(Vector3,Vector3,Vector3,RaycastHit[],Quaternion,Single,Int32)",
             "Physics::INTERNAL_CALL_BoxCastNonAlloc"},
            {"BoxCastNonAlloc(Vector3,Vector3,Vector3,RaycastHit[],Quaternion,Single)",
             "Physics::INTERNAL_CALL_BoxCastNonAlloc"},
            {"BoxCastNonAlloc(Vector3,Vector3,Vector3,RaycastHit[],Quaternion)",
             "Physics::INTERNAL_CALL_BoxCastNonAlloc"},
            {"BoxCastNonAlloc(Vector3,Vector3,Vector3,RaycastHit[])", "Physics::INTERNAL_CALL_BoxCastNonAlloc"},
            {"OverlapSphere(Vector3,Single,Int32,Int32)", "Physics::INTERNAL_CALL_OverlapSphere"},
            {"OverlapSphere(Vector3,Single,Int32)", "Physics::INTERNAL_CALL_OverlapSphere"},
            {"OverlapSphere(Vector3,Single)", "Physics::INTERNAL_CALL_OverlapSphere"},
            {"OverlapSphereNonAlloc(Vector3,Single,Collider[],Int32,Int32)",
             "Physics::INTERNAL_CALL_OverlapSphereNonAlloc"},
            {"OverlapSphereNonAlloc(Vector3,Single,Collider[],Int32)", "Physics::INTERNAL_CALL_OverlapSphereNonAlloc"},
            {"OverlapSphereNonAlloc(Vector3,Single,Collider[])", "Physics::INTERNAL_CALL_OverlapSphereNonAlloc"},
            {"OverlapCapsule(Vector3,Vector3,Single,Int32,Int32)", "Physics::INTERNAL_CALL_OverlapCapsule"},
            {"OverlapCapsule(Vector3,Vector3,Single,Int32)", "Physics::INTERNAL_CALL_OverlapCapsule"},
            {"OverlapCapsule(Vector3,Vector3,Single)", "Physics::INTERNAL_CALL_OverlapCapsule"},
            {"OverlapCapsuleNonAlloc(Vector3,Vector3,Single,Collider[],Int32,Int32)",
             "Physics::INTERNAL_CALL_OverlapCapsuleNonAlloc"},
            {"OverlapCapsuleNonAlloc(Vector3,Vector3,Single,Collider[],Int32)",
             "Physics::INTERNAL_CALL_OverlapCapsuleNonAlloc"},
            {"OverlapCapsuleNonAlloc(Vector3,Vector3,Single,Collider[])",
             "Physics::INTERNAL_CALL_OverlapCapsuleNonAlloc"},
            {"OverlapBox(Vector3,Vector3,Quaternion,Int32,Int32)", "Physics::INTERNAL_CALL_OverlapBox"},
            {"OverlapBox(Vector3,Vector3,Quaternion,Int32)", "Physics::INTERNAL_CALL_OverlapBox"},
            {"OverlapBox(Vector3,Vector3,Quaternion)", "Physics::INTERNAL_CALL_OverlapBox"},
            {"OverlapBox(Vector3,Vector3)", "Physics::INTERNAL_CALL_OverlapBox"},
            {"OverlapBoxNonAlloc(Vector3,Vector3,Collider[],Quaternion,Int32,Int32)",
             "Physics::INTERNAL_CALL_OverlapBoxNonAlloc"},
            {"OverlapBoxNonAlloc(Vector3,Vector3,Collider[],Quaternion,Int32)",
             "Physics::INTERNAL_CALL_OverlapBoxNonAlloc"},
            {"OverlapBoxNonAlloc(Vector3,Vector3,Collider[],Quaternion)", "Physics::INTERNAL_CALL_OverlapBoxNonAlloc"},
            {"OverlapBoxNonAlloc(Vector3,Vector3,Collider[])", "Physics::INTERNAL_CALL_OverlapBoxNonAlloc"},
            {"CheckSphere(Vector3,Single,Int32,Int32)", "Physics::INTERNAL_CALL_CheckSphere"},
            {"CheckSphere(Vector3,Single,Int32)", "Physics::INTERNAL_CALL_CheckSphere"},
            {"CheckSphere(Vector3,Single)", "Physics::INTERNAL_CALL_CheckSphere"},
            {"CheckCapsule(Vector3,Vector3,Single,Int32,Int32)", "Physics::INTERNAL_CALL_CheckCapsule"},
            {"CheckCapsule(Vector3,Vector3,Single,Int32)", "Physics::INTERNAL_CALL_CheckCapsule"},
            {"CheckCapsule(Vector3,Vector3,Single)", "Physics::INTERNAL_CALL_CheckCapsule"},
            {"CheckBox(Vector3,Vector3,Quaternion,Int32,Int32)", "Physics::INTERNAL_CALL_CheckBox"},
            {"CheckBox(Vector3,Vector3,Quaternion,Int32)", "Physics::INTERNAL_CALL_CheckBox"},
            {"CheckBox(Vector3,Vector3,Quaternion)", "Physics::INTERNAL_CALL_CheckBox"},
            {"CheckBox(Vector3,Vector3)", "Physics::INTERNAL_CALL_CheckBox"},
            {"ComputePenetration", "Physics::INTERNAL_CALL_ComputePenetration"},
            {"ClosestPoint", "Physics::INTERNAL_CALL_ClosestPoint"},
        });
}

TEST_F(MemberCallTables, SmallValueTypes)
{
    ExpectReaches("DazazEngine.RaycastHit",
                  {
                      {"get_textureCoord", "RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord"},
                      {"get_textureCoord2", "RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord"},
                      {"get_lightmapCoord", "RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord"},
                      {"CalculateRaycastTexCoord", "RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord"},
                  });
    ExpectReaches("DazazEngine.Hash128", {
                                             {"ToString", "Hash128::Internal_Hash128ToString"},
                                             {"Parse", "Hash128::INTERNAL_CALL_Parse"},
                                         });
}

TEST_F(MemberCallTables, Bounds)
{
    ExpectReaches("DazazEngine.Bounds", {
                                            {"Internal_Contains", "Bounds::INTERNAL_CALL_Internal_Contains"},
                                        });
}

TEST_F(MemberCallTables, Color)
{
    ExpectReaches("DazazEngine.ColorUtility", {
                                                  {"TryParseHtmlString", "ColorUtility::DoTryParseHtmlColor"},
                                              });
}

TEST_F(MemberCallTables, AnimationCurve)
{
    ExpectReaches("DazazEngine.AnimationCurve",
                  {
                      {"Evaluate", "AnimationCurve::Evaluate"},
                      {"AddKey(Single,Single)", "AnimationCurve::AddKey"},
                      {"get_length", "AnimationCurve::get_length"},
                      {"get_Item", "AnimationCurve::INTERNAL_CALL_GetKey_Internal"},
                      {"AddKey(Keyframe)", "AnimationCurve::INTERNAL_CALL_AddKey_Internal"},
                      {"MoveKey", "AnimationCurve::INTERNAL_CALL_MoveKey"},
                      {"RemoveKey", "AnimationCurve::RemoveKey"},
                      {"get_keys", "AnimationCurve::GetKeys"},
                      {"set_keys", "AnimationCurve::SetKeys"},
                      {"SmoothTangents", "AnimationCurve::SmoothTangents"},
                      {"get_preWrapMode", "AnimationCurve::get_preWrapMode"},
                      {"set_preWrapMode", "AnimationCurve::set_preWrapMode"},
                      {"get_postWrapMode", "AnimationCurve::get_postWrapMode"},
                      {"set_postWrapMode", "AnimationCurve::set_postWrapMode"},
                      {"Linear", "AnimationCurve::Init"},
                      {"EaseInOut", "AnimationCurve::Init"},
                      {"Finalize", "AnimationCurve::Cleanup"},
                  });
}

TEST_F(MemberCallTables, Mathf)
{
    ExpectReaches("DazazEngine.Mathf",
                  {
                      {"ClosestPowerOfTwo", "Mathf::ClosestPowerOfTwo"},
                      {"GammaToLinearSpace", "Mathf::GammaToLinearSpace"},
                      {"LinearToGammaSpace", "Mathf::LinearToGammaSpace"},
                      {"IsPowerOfTwo", "Mathf::IsPowerOfTwo"},
                      {"NextPowerOfTwo", "Mathf::NextPowerOfTwo"},
                      {"PerlinNoise", "Mathf::PerlinNoise"},
                      {"FloatToHalf", "Mathf::FloatToHalf"},
                      {"HalfToFloat", "Mathf::HalfToFloat"},
                      {"ColorTemperatureToRgb", "Mathf::INTERNAL_CALL_CorrelatedColorTemperatureToRGB"},
                  });
}

TEST_F(MemberCallTables, Time)
{
    ExpectReaches("DazazEngine.Time", {
                                          {"get_time", "Time::get_time"},
                                          {"get_timeSinceLevelLoad", "Time::get_timeSinceLevelLoad"},
                                          {"get_deltaTime", "Time::get_deltaTime"},
                                          {"get_fixedTime", "Time::get_fixedTime"},
                                          {"get_unscaledTime", "Time::get_unscaledTime"},
                                          {"get_fixedUnscaledTime", "Time::get_fixedUnscaledTime"},
                                          {"get_unscaledDeltaTime", "Time::get_unscaledDeltaTime"},
                                          {"get_fixedUnscaledDeltaTime", "Time::get_fixedUnscaledDeltaTime"},
                                          {"get_fixedDeltaTime", "Time::get_fixedDeltaTime"},
                                          {"set_fixedDeltaTime", "Time::set_fixedDeltaTime"},
                                          {"get_maximumDeltaTime", "Time::get_maximumDeltaTime"},
                                          {"set_maximumDeltaTime", "Time::set_maximumDeltaTime"},
                                          {"get_smoothDeltaTime", "Time::get_smoothDeltaTime"},
                                          {"get_maximumParticleDeltaTime", "Time::get_maximumParticleDeltaTime"},
                                          {"set_maximumParticleDeltaTime", "Time::set_maximumParticleDeltaTime"},
                                          {"get_timeScale", "Time::get_timeScale"},
                                          {"set_timeScale", "Time::set_timeScale"},
                                          {"get_frameCount", "Time::get_frameCount"},
                                          {"get_renderedFrameCount", "Time::get_renderedFrameCount"},
                                          {"get_realtimeSinceStartup", "Time::get_realtimeSinceStartup"},
                                          {"get_captureFramerate", "Time::get_captureFramerate"},
                                          {"set_captureFramerate", "Time::set_captureFramerate"},
                                          {"get_inFixedTimeStep", "Time::get_inFixedTimeStep"},
                                      });
}

TEST_F(MemberCallTables, Random)
{
    ExpectReaches("DazazEngine.Random",
                  {
                      {"InitState", "Random::InitState"},
                      {"get_state", "Random::INTERNAL_get_state"},
                      {"set_state", "Random::INTERNAL_set_state"},
                      {"get_value", "Random::get_value"},
                      {"Range(Single,Single)", "Random::Range"},
                      {"Range(Int32,Int32)", "Random::RandomRangeInt"},
                      {"get_insideUnitSphere", "Random::INTERNAL_get_insideUnitSphere"},
                      {"get_onUnitSphere", "Random::INTERNAL_get_onUnitSphere"},
                      {"get_insideUnitCircle", "Random::GetRandomUnitCircle"},
                      {"get_rotation", "Random::INTERNAL_get_rotation"},
                      {"get_rotationUniform", "Random::INTERNAL_get_rotationUniform"},
                      {"ColorHsv()", "Random::get_value"},
                      {"ColorHsv(Single,Single)", "Random::get_value"},
                      {"ColorHsv(Single,Single,Single,Single)", "Random::get_value"},
                      {"ColorHsv(Single,Single,Single,Single,Single,Single)", "Random::get_value"},
                      {"ColorHsv(Single,Single,Single,Single,Single,Single,Single,Single)", "Random::get_value"},
                  });
}

TEST_F(MemberCallTables, YieldInstructions)
{
    ExpectReaches("DazazEngine.Coroutine", {
                                               {"ReleaseCoroutine", "Coroutine::ReleaseCoroutine"},
                                               {"Finalize", "Coroutine::ReleaseCoroutine"},
                                           });
}

TEST_F(MemberCallTables, EngineSupport)
{
    ExpectReaches("DazazEngine.UnhandledExceptionHandler",
                  {
                      {"NativeUnhandledExceptionHandler", "UnhandledExceptionHandler::NativeUnhandledExceptionHandler"},
                  });
    ExpectReaches("DazazEngine.DazazEventQueueSystem",
                  {
                      {"GetGlobalEventQueue", "DazazEventQueueSystem::INTERNAL_CALL_GetGlobalEventQueue"},
                  });
}

TEST_F(MemberCallTables, Debug)
{
    ExpectReaches("DazazEngine.DebugLogHandler",
                  {
                      {"LogException", "DebugLogHandler::Internal_LogException"},
                      {"Internal_Log", "DebugLogHandler::Internal_Log"},
                      {"Internal_LogException", "DebugLogHandler::Internal_LogException"},
                  });
    ExpectReaches("DazazEngine.Debug",
                  {
                      {"DrawLine(Vector3,Vector3)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"DrawLine(Vector3,Vector3,Color)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"DrawLine(Vector3,Vector3,Color,Single)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"DrawLine(Vector3,Vector3,Color,Single,Boolean)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"DrawRay(Vector3,Vector3)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"DrawRay(Vector3,Vector3,Color)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"DrawRay(Vector3,Vector3,Color,Single)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"DrawRay(Vector3,Vector3,Color,Single,Boolean)", "Debug::INTERNAL_CALL_DrawLine"},
                      {"Break", "Debug::Break"},
                      {"DebugBreak", "Debug::DebugBreak"},
                      {"ClearDeveloperConsole", "Debug::ClearDeveloperConsole"},
                      {"get_developerConsoleVisible", "Debug::get_developerConsoleVisible"},
                      {"set_developerConsoleVisible", "Debug::set_developerConsoleVisible"},
                      {"get_isDebugBuild", "Debug::get_isDebugBuild"},
                  });
}

TEST_F(MemberCallTables, Application)
{
    ExpectReaches("DazazEngine.Application",
                  {
                      {"add_logMessageReceived", "Application::SetLogCallbackDefined"},
                      {"add_logMessageReceivedThreaded", "Application::SetLogCallbackDefined"},
                      {"get_isMobilePlatform", "Application::get_platform"},
                      {"get_isConsolePlatform", "Application::get_platform"},
                      {"Quit", "Application::Quit"},
                      {"CancelQuit", "Application::CancelQuit"},
                      {"Unload", "Application::Unload"},
                      {"GetStreamProgressForLevel(String)", "Application::GetStreamProgressForLevelByName"},
                      {"GetStreamProgressForLevel(Int32)", "Application::GetStreamProgressForLevel"},
                      {"CanStreamedLevelBeLoaded(String)", "Application::CanStreamedLevelBeLoadedByName"},
                      {"CanStreamedLevelBeLoaded(Int32)", "Application::CanStreamedLevelBeLoaded"},
                      {"get_streamedBytes", "Application::get_streamedBytes"},
                      {"get_isPlaying", "Application::get_isPlaying"},
                      {"get_isFocused", "Application::get_isFocused"},
                      {"get_isEditor", "Application::get_isEditor"},
                      {"get_isWebPlayer", "Application::get_isWebPlayer"},
                      {"get_platform", "Application::get_platform"},
                      {"GetBuildTags", "Application::GetBuildTags"},
                      {"get_buildGUID", "Application::get_buildGUID"},
                      {"CaptureScreenshot(String,Int32)", "Application::CaptureScreenshot"},
                      {"CaptureScreenshot(String)", "Application::CaptureScreenshot"},
                      {"get_runInBackground", "Application::get_runInBackground"},
                      {"set_runInBackground", "Application::set_runInBackground"},
                      {"get_dataPath", "Application::get_dataPath"},
                      {"get_streamingAssetsPath", "Application::get_streamingAssetsPath"},
                      {"get_persistentDataPath", "Application::get_persistentDataPath"},
                      {"get_temporaryCachePath", "Application::get_temporaryCachePath"},
                      {"get_srcValue", "Application::get_srcValue"},
                      {"get_absoluteURL", "Application::get_absoluteURL"},
                      {"get_dazazVersion", "Application::get_dazazVersion"},
                      {"get_version", "Application::get_version"},
                      {"get_installerName", "Application::get_installerName"},
                      {"get_identifier", "Application::get_identifier"},
                      {"get_installMode", "Application::get_installMode"},
                      {"get_productName", "Application::get_productName"},
                      {"get_companyName", "Application::get_companyName"},
                      {"get_cloudProjectId", "Application::get_cloudProjectId"},
                      {"RequestAdvertisingIdentifierAsync", "Application::RequestAdvertisingIdentifierAsync"},
                      {"OpenURL", "Application::OpenURL"},
                      {"get_targetFrameRate", "Application::get_targetFrameRate"},
                      {"set_targetFrameRate", "Application::set_targetFrameRate"},
                      {"get_systemLanguage", "Application::get_systemLanguage"},
                      {"GetStackTraceLogType", "Application::GetStackTraceLogType"},
                      {"SetStackTraceLogType", "Application::SetStackTraceLogType"},
                      {"get_backgroundLoadingPriority", "Application::get_backgroundLoadingPriority"},
                      {"set_backgroundLoadingPriority", "Application::set_backgroundLoadingPriority"},
                      {"get_internetReachability", "Application::get_internetReachability"},
                      {"RequestUserAuthorization", "Application::RequestUserAuthorization"},
                      {"HasUserAuthorization", "Application::HasUserAuthorization"},
                      {"SetLogCallbackDefined", "Application::SetLogCallbackDefined"},
                      {"Internal_ExternalCall", "Application::Internal_ExternalCall"},
                  });
}

TEST_F(MemberCallTables, Gradient)
{
    ExpectReaches("DazazEngine.Gradient", {
                                              {"Evaluate", "Gradient::INTERNAL_CALL_Evaluate"},
                                              {"get_colorKeys", "Gradient::get_colorKeys"},
                                              {"set_colorKeys", "Gradient::set_colorKeys"},
                                              {"get_alphaKeys", "Gradient::get_alphaKeys"},
                                              {"set_alphaKeys", "Gradient::set_alphaKeys"},
                                              {"get_mode", "Gradient::get_mode"},
                                              {"set_mode", "Gradient::set_mode"},
                                              {"SetKeys", "Gradient::SetKeys"},
                                              {"Finalize", "Gradient::Cleanup"},
                                          });
}

TEST_F(MemberCallTables, RectOffset)
{
    ExpectReaches("DazazEngine.RectOffset", {
                                                {"get_left", "RectOffset::get_left"},
                                                {"set_left", "RectOffset::set_left"},
                                                {"get_right", "RectOffset::get_right"},
                                                {"set_right", "RectOffset::set_right"},
                                                {"get_top", "RectOffset::get_top"},
                                                {"set_top", "RectOffset::set_top"},
                                                {"get_bottom", "RectOffset::get_bottom"},
                                                {"set_bottom", "RectOffset::set_bottom"},
                                                {"get_horizontal", "RectOffset::get_horizontal"},
                                                {"get_vertical", "RectOffset::get_vertical"},
                                                {"Add", "RectOffset::INTERNAL_CALL_Add"},
                                                {"Remove", "RectOffset::INTERNAL_CALL_Remove"},
                                                {"ToString", "RectOffset::get_left"},
                                                {"Finalize", "RectOffset::Cleanup"},
                                            });
}

TEST_F(MemberCallTables, AsyncOperation)
{
    ExpectReaches("DazazEngine.AsyncOperation",
                  {
                      {"InternalDestroy", "AsyncOperation::InternalDestroy"},
                      {"get_isDone", "AsyncOperation::get_isDone"},
                      {"get_progress", "AsyncOperation::get_progress"},
                      {"get_priority", "AsyncOperation::get_priority"},
                      {"set_priority", "AsyncOperation::set_priority"},
                      {"get_allowSceneActivation", "AsyncOperation::get_allowSceneActivation"},
                      {"set_allowSceneActivation", "AsyncOperation::set_allowSceneActivation"},
                      {"Finalize", "AsyncOperation::InternalDestroy"},
                  });
}

TEST_F(MemberCallTables, Resources)
{
    ExpectReaches("DazazEngine.Resources", {
                                               {"FindObjectsOfTypeAll", "Resources::FindObjectsOfTypeAll"},
                                               {"Load(String,Type)", "Resources::Load"},
                                               {"Load(String)", "Resources::Load"},
                                               {"LoadAll(String,Type)", "Resources::LoadAll"},
                                               {"LoadAll(String)", "Resources::LoadAll"},
                                               {"GetBuiltinResource", "Resources::GetBuiltinResource"},
                                               {"UnloadAsset", "Resources::UnloadAsset"},
                                               {"UnloadUnusedAssets", "Resources::UnloadUnusedAssets"},
                                           });
}

TEST_F(MemberCallTables, TextAsset)
{
    ExpectReaches("DazazEngine.TextAsset", {
                                               {"get_text", "TextAsset::get_text"},
                                               {"get_bytes", "TextAsset::get_bytes"},
                                               {"ToString", "TextAsset::get_text"},
                                           });
}

TEST_F(MemberCallTables, AssetBundle)
{
    ExpectReaches("DazazEngine.AssetBundleCreateRequest",
                  {
                      {"get_assetBundle", "AssetBundleCreateRequest::get_assetBundle"},
                      {"DisableCompatibilityChecks", "AssetBundleCreateRequest::DisableCompatibilityChecks"},
                  });
    ExpectReaches("DazazEngine.AssetBundleRequest", {
                                                        {"get_asset", "AssetBundleRequest::get_asset"},
                                                        {"get_allAssets", "AssetBundleRequest::get_allAssets"},
                                                    });
    ExpectReaches("DazazEngine.AssetBundle",
                  {
                      {"LoadFromFileAsync(String,UInt32,UInt64)", "AssetBundle::LoadFromFileAsync"},
                      {"LoadFromFileAsync(String,UInt32)", "AssetBundle::LoadFromFileAsync"},
                      {"LoadFromFileAsync(String)", "AssetBundle::LoadFromFileAsync"},
                      {"LoadFromFile(String,UInt32,UInt64)", "AssetBundle::LoadFromFile"},
                      {"LoadFromFile(String,UInt32)", "AssetBundle::LoadFromFile"},
                      {"LoadFromFile(String)", "AssetBundle::LoadFromFile"},
                      {"LoadFromMemoryAsync(Byte[],UInt32)", "AssetBundle::LoadFromMemoryAsync"},
                      {"LoadFromMemoryAsync(Byte[])", "AssetBundle::LoadFromMemoryAsync"},
                      {"LoadFromMemory(Byte[],UInt32)", "AssetBundle::LoadFromMemory"},
                      {"LoadFromMemory(Byte[])", "AssetBundle::LoadFromMemory"},
                      {"get_mainAsset", "AssetBundle::get_mainAsset"},
                      {"get_isStreamedSceneAssetBundle", "AssetBundle::get_isStreamedSceneAssetBundle"},
                      {"Contains", "AssetBundle::Contains"},
                      {"LoadAllAssets()", "AssetBundle::LoadAssetWithSubAssets_Internal"},
                      {"LoadAllAssetsAsync()", "AssetBundle::LoadAssetWithSubAssetsAsync_Internal"},
                      {"Unload", "AssetBundle::Unload"},
                      {"GetAllAssetNames", "AssetBundle::GetAllAssetNames"},
                      {"GetAllScenePaths", "AssetBundle::GetAllScenePaths"},
                  });
    ExpectReaches("DazazEngine.AssetBundleManifest",
                  {
                      {"GetAllAssetBundles", "AssetBundleManifest::GetAllAssetBundles"},
                      {"GetAllAssetBundlesWithVariant", "AssetBundleManifest::GetAllAssetBundlesWithVariant"},
                      {"GetAssetBundleHash", "AssetBundleManifest::INTERNAL_CALL_GetAssetBundleHash"},
                      {"GetDirectDependencies", "AssetBundleManifest::GetDirectDependencies"},
                      {"GetAllDependencies", "AssetBundleManifest::GetAllDependencies"},
                  });
}

TEST_F(MemberCallTables, JsonUtility)
{
    ExpectReaches("DazazEngine.JsonUtility", {
                                                 {"ToJson(Object,Boolean)", "JsonUtility::ToJson"},
                                                 {"ToJson(Object)", "JsonUtility::ToJson"},
                                                 {"FromJson", "JsonUtility::FromJson"},
                                                 {"FromJsonOverwrite", "JsonUtility::FromJsonOverwrite"},
                                             });
}

TEST_F(MemberCallTables, RemoteSettings)
{
    ExpectReaches("DazazEngine.RemoteSettings", {
                                                    {"GetInt(String,Int32)", "RemoteSettings::GetInt"},
                                                    {"GetInt(String)", "RemoteSettings::GetInt"},
                                                    {"GetFloat(String,Single)", "RemoteSettings::GetFloat"},
                                                    {"GetFloat(String)", "RemoteSettings::GetFloat"},
                                                    {"GetString(String,String)", "RemoteSettings::GetString"},
                                                    {"GetString(String)", "RemoteSettings::GetString"},
                                                    {"GetBool(String,Boolean)", "RemoteSettings::GetBool"},
                                                    {"GetBool(String)", "RemoteSettings::GetBool"},
                                                    {"HasKey", "RemoteSettings::HasKey"},
                                                    {"GetCount", "RemoteSettings::GetCount"},
                                                    {"GetKeys", "RemoteSettings::GetKeys"},
                                                });
}

TEST_F(MemberCallTables, WWW)
{
    ExpectReaches("DazazEngine.WWW", {
                                         {"LoadFromCacheOrDownload(String,Hash128,UInt32)", "WWW::INTERNAL_CALL_WWW"},
                                         {"LoadFromCacheOrDownload(String,Hash128)", "WWW::INTERNAL_CALL_WWW"},
                                         {"LoadFromCacheOrDownload(String,Int32,UInt32)", "WWW::INTERNAL_CALL_WWW"},
                                         {"get_responseHeaders", "WWW::get_isDone"},
                                         {"get_text", "WWW::get_isDone"},
                                         {"GetAudioClipInternal", "WWW::GetAudioClipInternal"},
                                         {"GetAudioClip()", "WWW::GetAudioClipInternal"},
                                         {"GetAudioClip(Boolean)", "WWW::GetAudioClipInternal"},
                                         {"GetAudioClip(Boolean,Boolean)", "WWW::GetAudioClipInternal"},
                                         {"GetAudioClip(Boolean,Boolean,Int32)", "WWW::GetAudioClipInternal"},
                                         {"GetAudioClipCompressed()", "WWW::GetAudioClipInternal"},
                                         {"GetAudioClipCompressed(Boolean)", "WWW::GetAudioClipInternal"},
                                         {"GetAudioClipCompressed(Boolean,Int32)", "WWW::GetAudioClipInternal"},
                                         {"Dispose", "WWW::DestroyWWW"},
                                         {"DestroyWWW", "WWW::DestroyWWW"},
                                         {"get_responseHeadersString", "WWW::get_responseHeadersString"},
                                         {"get_bytes", "WWW::get_bytes"},
                                         {"get_size", "WWW::get_size"},
                                         {"get_error", "WWW::get_error"},
                                         {"get_isDone", "WWW::get_isDone"},
                                         {"get_progress", "WWW::get_progress"},
                                         {"get_uploadProgress", "WWW::get_uploadProgress"},
                                         {"get_bytesDownloaded", "WWW::get_bytesDownloaded"},
                                         {"get_url", "WWW::get_url"},
                                         {"get_assetBundle", "WWW::get_assetBundle"},
                                         {"GetTexture", "WWW::GetTexture"},
                                         {"LoadImageIntoTexture", "WWW::LoadImageIntoTexture"},
                                         {"get_threadPriority", "WWW::get_threadPriority"},
                                         {"set_threadPriority", "WWW::set_threadPriority"},
                                         {"Finalize", "WWW::DestroyWWW"},
                                     });
}

TEST_F(MemberCallTables, Texture)
{
    ExpectReaches("DazazEngine.Texture",
                  {
                      {"get_masterTextureLimit", "Texture::get_masterTextureLimit"},
                      {"set_masterTextureLimit", "Texture::set_masterTextureLimit"},
                      {"get_anisotropicFiltering", "Texture::get_anisotropicFiltering"},
                      {"set_anisotropicFiltering", "Texture::set_anisotropicFiltering"},
                      {"SetGlobalAnisotropicFilteringLimits", "Texture::SetGlobalAnisotropicFilteringLimits"},
                      {"get_filterMode", "Texture::get_filterMode"},
                      {"set_filterMode", "Texture::set_filterMode"},
                      {"get_anisoLevel", "Texture::get_anisoLevel"},
                      {"set_anisoLevel", "Texture::set_anisoLevel"},
                      {"get_wrapMode", "Texture::get_wrapMode"},
                      {"set_wrapMode", "Texture::set_wrapMode"},
                      {"get_mipMapBias", "Texture::get_mipMapBias"},
                      {"set_mipMapBias", "Texture::set_mipMapBias"},
                      {"get_texelSize", "Texture::INTERNAL_get_texelSize"},
                      {"GetNativeTexturePtr", "Texture::INTERNAL_CALL_GetNativeTexturePtr"},
                      {"get_width", "Texture::Internal_GetWidth"},
                      {"get_height", "Texture::Internal_GetHeight"},
                      {"get_dimension", "Texture::Internal_GetDimension"},
                  });
    ExpectReaches("DazazEngine.Texture2D",
                  {
                      {"get_mipmapCount", "Texture2D::get_mipmapCount"},
                      {"get_format", "Texture2D::get_format"},
                      {"SetPixel", "Texture2D::INTERNAL_CALL_SetPixel"},
                      {"GetPixel", "Texture2D::INTERNAL_CALL_GetPixel"},
                      {"SetPixels(Int32,Int32,Int32,Int32,Color[])", "Texture2D::SetPixels"},
                      {"SetPixels(Int32,Int32,Int32,Int32,Color[],Int32)", "Texture2D::SetPixels"},
                      {"GetPixels(Int32,Int32,Int32,Int32)", "Texture2D::GetPixels"},
                      {"GetPixels(Int32,Int32,Int32,Int32,Int32)", "Texture2D::GetPixels"},
                      {"Apply()", "Texture2D::Apply"},
                      {"Apply(Boolean)", "Texture2D::Apply"},
                      {"Apply(Boolean,Boolean)", "Texture2D::Apply"},
                      {"CreateExternalTexture", "Texture2D::Internal_Create"},
                      {"UpdateExternalTexture", "Texture2D::UpdateExternalTexture"},
                      {"get_whiteTexture", "Texture2D::get_whiteTexture"},
                      {"get_blackTexture", "Texture2D::get_blackTexture"},
                      {"GetPixelBilinear", "Texture2D::INTERNAL_CALL_GetPixelBilinear"},
                      {"SetPixels32(Color32[])", "Texture2D::SetAllPixels32"},
                      {"SetPixels32(Color32[],Int32)", "Texture2D::SetAllPixels32"},
                      {"SetPixels32(Int32,Int32,Int32,Int32,Color32[])", "Texture2D::SetBlockOfPixels32"},
                      {"SetPixels32(Int32,Int32,Int32,Int32,Color32[],Int32)", "Texture2D::SetBlockOfPixels32"},
                      {"GetPixels32()", "Texture2D::GetPixels32"},
                      {"GetPixels32(Int32)", "Texture2D::GetPixels32"},
                      {"LoadImage(Byte[])", "Texture2D::LoadImage"},
                      {"LoadImage(Byte[],Boolean)", "Texture2D::LoadImage"},
                      {"LoadRawTextureData(Byte[])", "Texture2D::LoadRawTextureData_ImplArray"},
                      {"LoadRawTextureData(IntPtr,Int32)", "Texture2D::LoadRawTextureData_ImplPointer"},
                      {"GetRawTextureData", "Texture2D::GetRawTextureData"},
                      {"Resize(Int32,Int32)", "Texture2D::Internal_ResizeWH"},
                      {"Resize(Int32,Int32,Int32,Boolean)", "Texture2D::Resize"},
                      {"Compress", "Texture2D::INTERNAL_CALL_Compress"},
                      {"PackTextures(Texture2D[],Int32)", "Texture2D::PackTextures"},
                      {"PackTextures(Texture2D[],Int32,Int32)", "Texture2D::PackTextures"},
                      {"PackTextures(Texture2D[],Int32,Int32,Boolean)", "Texture2D::PackTextures"},
                      {"ReadPixels(Rect,Int32,Int32)", "Texture2D::INTERNAL_CALL_ReadPixels"},
                      {"ReadPixels(Rect,Int32,Int32,Boolean)", "Texture2D::INTERNAL_CALL_ReadPixels"},
                      {"EncodeToPNG", "Texture2D::EncodeToPNG"},
                      {"EncodeToJPG()", "Texture2D::EncodeToJPG"},
                      {"EncodeToJPG(Int32)", "Texture2D::EncodeToJPG"},
                      {"EncodeToEXR()", "Texture2D::EncodeToEXR"},
                      {"EncodeToEXR(Int32)", "Texture2D::EncodeToEXR"},
                  });
    ExpectReaches("DazazEngine.RenderTexture",
                  {
                      {"get_width", "RenderTexture::Internal_GetWidth"},
                      {"set_width", "RenderTexture::Internal_SetWidth"},
                      {"get_height", "RenderTexture::Internal_GetHeight"},
                      {"set_height", "RenderTexture::Internal_SetHeight"},
                      {"get_dimension", "RenderTexture::Internal_GetDimension"},
                      {"set_dimension", "RenderTexture::Internal_SetDimension"},
                      {"get_vrUsage", "RenderTexture::Internal_GetVRUsage"},
                      {"set_vrUsage", "RenderTexture::Internal_SetVRUsage"},
                      {"get_sRGB", "RenderTexture::get_sRGB"},
                      {"Create", "RenderTexture::INTERNAL_CALL_Create"},
                      {"Release", "RenderTexture::INTERNAL_CALL_Release"},
                      {"IsCreated", "RenderTexture::INTERNAL_CALL_IsCreated"},
                      {"DiscardContents()", "RenderTexture::INTERNAL_CALL_DiscardContents"},
                      {"DiscardContents(Boolean,Boolean)", "RenderTexture::DiscardContents"},
                      {"MarkRestoreExpected", "RenderTexture::INTERNAL_CALL_MarkRestoreExpected"},
                      {"GenerateMips", "RenderTexture::INTERNAL_CALL_GenerateMips"},
                      {"get_active", "RenderTexture::get_active"},
                      {"set_active", "RenderTexture::set_active"},
                      {"SupportsStencil", "RenderTexture::SupportsStencil"},
                      {"GetTemporary(Int32,Int32)", "RenderTexture::GetTemporary"},
                      {"GetTemporary(Int32,Int32,Int32)", "RenderTexture::GetTemporary"},
                      {"GetTemporary(Int32,Int32,Int32,Int32)", "RenderTexture::GetTemporary"},
                      {"GetTemporary(Int32,Int32,Int32,Int32,Int32)", "RenderTexture::GetTemporary"},
                      {"GetTemporary(Int32,Int32,Int32,Int32,Int32,Int32)", "RenderTexture::GetTemporary"},
                      {"GetTemporary(Int32,Int32,Int32,Int32,Int32,Int32,Int32)", "RenderTexture::GetTemporary"},
                      {"ReleaseTemporary", "RenderTexture::ReleaseTemporary"},
                      {"get_isPowerOfTwo", "RenderTexture::get_isPowerOfTwo"},
                      {"set_isPowerOfTwo", "RenderTexture::set_isPowerOfTwo"},
                      {"get_colorBuffer", "RenderTexture::GetColorBuffer"},
                      {"get_depthBuffer", "RenderTexture::GetDepthBuffer"},
                      {"GetNativeDepthBufferPtr", "RenderTexture::INTERNAL_CALL_GetNativeDepthBufferPtr"},
                      {"SetGlobalShaderProperty", "RenderTexture::SetGlobalShaderProperty"},
                      {"get_depth", "RenderTexture::get_depth"},
                      {"set_depth", "RenderTexture::set_depth"},
                      {"get_format", "RenderTexture::get_format"},
                      {"set_format", "RenderTexture::set_format"},
                      {"get_useMipMap", "RenderTexture::get_useMipMap"},
                      {"set_useMipMap", "RenderTexture::set_useMipMap"},
                      {"get_autoGenerateMips", "RenderTexture::get_autoGenerateMips"},
                      {"set_autoGenerateMips", "RenderTexture::set_autoGenerateMips"},
                      {"get_volumeDepth", "RenderTexture::get_volumeDepth"},
                      {"set_volumeDepth", "RenderTexture::set_volumeDepth"},
                      {"get_antiAliasing", "RenderTexture::get_antiAliasing"},
                      {"set_antiAliasing", "RenderTexture::set_antiAliasing"},
                      {"get_enableRandomWrite", "RenderTexture::get_enableRandomWrite"},
                      {"set_enableRandomWrite", "RenderTexture::set_enableRandomWrite"},
                  });
}

TEST_F(MemberCallTables, LayerMask)
{
    ExpectReaches("DazazEngine.LayerMask", {
                                               {"LayerToName", "LayerMask::LayerToName"},
                                               {"NameToLayer", "LayerMask::NameToLayer"},
                                           });
}

TEST_F(MemberCallTables, SortingLayer)
{
    ExpectReaches("DazazEngine.SortingLayer",
                  {
                      {"get_name", "SortingLayer::IDToName"},
                      {"get_value", "SortingLayer::GetLayerValueFromID"},
                      {"get_layers", "SortingLayer::GetSortingLayerIDsInternal"},
                      {"GetLayerValueFromID", "SortingLayer::GetLayerValueFromID"},
                      {"GetLayerValueFromName", "SortingLayer::GetLayerValueFromName"},
                      {"NameToID", "SortingLayer::NameToID"},
                      {"IDToName", "SortingLayer::IDToName"},
                      {"IsValid", "SortingLayer::IsValid"},
                      {"GetSortingLayerIDsInternal", "SortingLayer::GetSortingLayerIDsInternal"},
                  });
}

TEST_F(MemberCallTables, Caching)
{
    ExpectReaches("DazazEngine.Caching",
                  {
                      {"CleanCache()", "Caching::CleanCache"},
                      {"CleanCache(Int32)", "Caching::CleanCacheInternal"},
                      {"CleanCacheInternal", "Caching::CleanCacheInternal"},
                      {"IsVersionCached(String,Hash128)", "Caching::INTERNAL_CALL_IsVersionCached"},
                      {"MarkAsUsed(String,Hash128)", "Caching::INTERNAL_CALL_MarkAsUsed"},
                      {"IsVersionCached(String,Int32)", "Caching::INTERNAL_CALL_IsVersionCached"},
                      {"MarkAsUsed(String,Int32)", "Caching::INTERNAL_CALL_MarkAsUsed"},
                      {"get_spaceFree", "Caching::get_spaceFree"},
                      {"get_maximumAvailableDiskSpace", "Caching::get_maximumAvailableDiskSpace"},
                      {"set_maximumAvailableDiskSpace", "Caching::set_maximumAvailableDiskSpace"},
                      {"get_spaceOccupied", "Caching::get_spaceOccupied"},
                      {"get_expirationDelay", "Caching::get_expirationDelay"},
                      {"set_expirationDelay", "Caching::set_expirationDelay"},
                      {"get_enabled", "Caching::get_enabled"},
                      {"set_enabled", "Caching::set_enabled"},
                      {"get_compressionEnabled", "Caching::get_compressionEnabled"},
                      {"set_compressionEnabled", "Caching::set_compressionEnabled"},
                      {"get_ready", "Caching::get_ready"},
                  });
}

TEST_F(MemberCallTables, WebRequest)
{
    ExpectReaches("DazazEngine.Networking.DownloadHandler",
                  {
                      {"InternalCreateBuffer", "DownloadHandler::InternalCreateBuffer"},
                      {"InternalDestroy", "DownloadHandler::InternalDestroy"},
                      {"Dispose", "DownloadHandler::InternalDestroy"},
                      {"Finalize", "DownloadHandler::InternalDestroy"},
                  });
    ExpectReaches("DazazEngine.Networking.DownloadHandlerBuffer",
                  {
                      {"InternalGetData", "DownloadHandlerBuffer::InternalGetData"},
                      {"InternalGetText", "DownloadHandlerBuffer::InternalGetText"},
                      {"GetData", "DownloadHandlerBuffer::InternalGetData"},
                      {"GetText", "DownloadHandlerBuffer::InternalGetText"},
                  });
    ExpectReaches("DazazEngine.Networking.UploadHandler", {
                                                              {"InternalDestroy", "UploadHandler::InternalDestroy"},
                                                              {"Dispose", "UploadHandler::InternalDestroy"},
                                                              {"Finalize", "UploadHandler::InternalDestroy"},
                                                          });
    ExpectReaches("DazazEngine.Networking.DazazWebRequest",
                  {
                      {"get_url", "DazazWebRequest::InternalGetUrl"},
                      {"Send", "DazazWebRequest::InternalBegin"},
                      {"get_error", "DazazWebRequest::get_error"},
                      {"get_isError", "DazazWebRequest::get_isError"},
                      {"get_responseCode", "DazazWebRequest::get_responseCode"},
                      {"get_downloadHandler", "DazazWebRequest::get_downloadHandler"},
                      {"GetDownloadHandler", "DazazWebRequest::GetDownloadHandler"},
                      {"GetUploadHandler", "DazazWebRequest::GetUploadHandler"},
                      {"set_downloadHandler", "DazazWebRequest::set_downloadHandler"},
                      {"set_uploadHandler", "DazazWebRequest::set_uploadHandler"},
                      {"Dispose", "DazazWebRequest::InternalDestroy"},
                      {"Finalize", "DazazWebRequest::InternalDestroy"},
                  });
}

TEST_F(MemberCallTables, AudioClip)
{
    ExpectReaches("DazazEngine.AudioClip", {
                                               {"get_length", "AudioClip::get_length"},
                                               {"get_samples", "AudioClip::get_samples"},
                                               {"get_channels", "AudioClip::get_channels"},
                                               {"get_frequency", "AudioClip::get_frequency"},
                                               {"get_loadType", "AudioClip::get_loadType"},
                                               {"LoadAudioData", "AudioClip::LoadAudioData"},
                                               {"UnloadAudioData", "AudioClip::UnloadAudioData"},
                                               {"get_preloadAudioData", "AudioClip::get_preloadAudioData"},
                                               {"get_loadState", "AudioClip::get_loadState"},
                                               {"get_loadInBackground", "AudioClip::get_loadInBackground"},
                                               {"GetData", "AudioClip::GetData"},
                                               {"SetData", "AudioClip::SetData"},
                                           });
}

TEST_F(MemberCallTables, Microphone)
{
    ExpectReaches("DazazEngine.Microphone", {
                                                {"Start", "Microphone::Start"},
                                                {"End", "Microphone::End"},
                                                {"get_devices", "Microphone::get_devices"},
                                                {"IsRecording", "Microphone::IsRecording"},
                                                {"GetPosition", "Microphone::GetPosition"},
                                                {"GetDeviceCaps", "Microphone::GetDeviceCaps"},
                                            });
}

TEST_F(MemberCallTables, AudioSettings)
{
    ExpectReaches("DazazEngine.AudioSettings",
                  {
                      {"get_driverCapabilities", "AudioSettings::get_driverCapabilities"},
                      {"get_speakerMode", "AudioSettings::get_speakerMode"},
                      {"set_speakerMode", "AudioSettings::set_speakerMode"},
                      {"get_dspTime", "AudioSettings::get_dspTime"},
                      {"get_outputSampleRate", "AudioSettings::get_outputSampleRate"},
                      {"set_outputSampleRate", "AudioSettings::set_outputSampleRate"},
                      {"GetDSPBufferSize", "AudioSettings::GetDSPBufferSize"},
                      {"GetConfiguration", "AudioSettings::INTERNAL_CALL_GetConfiguration"},
                      {"Reset", "AudioSettings::INTERNAL_CALL_Reset"},
                  });
}

TEST_F(MemberCallTables, AudioListener)
{
    ExpectReaches("DazazEngine.AudioListener", {
                                                   {"get_volume", "AudioListener::get_volume"},
                                                   {"set_volume", "AudioListener::set_volume"},
                                                   {"get_pause", "AudioListener::get_pause"},
                                                   {"set_pause", "AudioListener::set_pause"},
                                                   {"get_velocityUpdateMode", "AudioListener::get_velocityUpdateMode"},
                                                   {"set_velocityUpdateMode", "AudioListener::set_velocityUpdateMode"},
                                                   {"GetOutputDataHelper", "AudioListener::GetOutputDataHelper"},
                                                   {"GetSpectrumDataHelper", "AudioListener::GetSpectrumDataHelper"},
                                                   {"GetOutputData", "AudioListener::GetOutputDataHelper"},
                                                   {"GetSpectrumData", "AudioListener::GetSpectrumDataHelper"},
                                               });
}

TEST_F(MemberCallTables, AudioFilters)
{
    ExpectReaches("DazazEngine.AudioChorusFilter", {
                                                       {"get_dryMix", "AudioChorusFilter::get_dryMix"},
                                                       {"set_dryMix", "AudioChorusFilter::set_dryMix"},
                                                       {"get_wetMix1", "AudioChorusFilter::get_wetMix1"},
                                                       {"set_wetMix1", "AudioChorusFilter::set_wetMix1"},
                                                       {"get_wetMix2", "AudioChorusFilter::get_wetMix2"},
                                                       {"set_wetMix2", "AudioChorusFilter::set_wetMix2"},
                                                       {"get_wetMix3", "AudioChorusFilter::get_wetMix3"},
                                                       {"set_wetMix3", "AudioChorusFilter::set_wetMix3"},
                                                       {"get_delay", "AudioChorusFilter::get_delay"},
                                                       {"set_delay", "AudioChorusFilter::set_delay"},
                                                       {"get_rate", "AudioChorusFilter::get_rate"},
                                                       {"set_rate", "AudioChorusFilter::set_rate"},
                                                       {"get_depth", "AudioChorusFilter::get_depth"},
                                                       {"set_depth", "AudioChorusFilter::set_depth"},
                                                   });
    ExpectReaches("DazazEngine.AudioDistortionFilter",
                  {
                      {"get_distortionLevel", "AudioDistortionFilter::get_distortionLevel"},
                      {"set_distortionLevel", "AudioDistortionFilter::set_distortionLevel"},
                  });
    ExpectReaches("DazazEngine.AudioEchoFilter", {
                                                     {"get_delay", "AudioEchoFilter::get_delay"},
                                                     {"set_delay", "AudioEchoFilter::set_delay"},
                                                     {"get_decayRatio", "AudioEchoFilter::get_decayRatio"},
                                                     {"set_decayRatio", "AudioEchoFilter::set_decayRatio"},
                                                     {"get_dryMix", "AudioEchoFilter::get_dryMix"},
                                                     {"set_dryMix", "AudioEchoFilter::set_dryMix"},
                                                     {"get_wetMix", "AudioEchoFilter::get_wetMix"},
                                                     {"set_wetMix", "AudioEchoFilter::set_wetMix"},
                                                 });
    ExpectReaches("DazazEngine.AudioHighPassFilter",
                  {
                      {"get_cutoffFrequency", "AudioHighPassFilter::get_cutoffFrequency"},
                      {"set_cutoffFrequency", "AudioHighPassFilter::set_cutoffFrequency"},
                      {"get_highpassResonanceQ", "AudioHighPassFilter::get_highpassResonanceQ"},
                      {"set_highpassResonanceQ", "AudioHighPassFilter::set_highpassResonanceQ"},
                  });
    ExpectReaches("DazazEngine.AudioLowPassFilter",
                  {
                      {"get_cutoffFrequency", "AudioLowPassFilter::get_cutoffFrequency"},
                      {"set_cutoffFrequency", "AudioLowPassFilter::set_cutoffFrequency"},
                      {"get_lowpassResonanceQ", "AudioLowPassFilter::get_lowpassResonanceQ"},
                      {"set_lowpassResonanceQ", "AudioLowPassFilter::set_lowpassResonanceQ"},
                      {"get_customCutoffCurve", "AudioLowPassFilter::get_customCutoffCurve"},
                      {"set_customCutoffCurve", "AudioLowPassFilter::set_customCutoffCurve"},
                  });
    ExpectReaches("DazazEngine.AudioReverbFilter",
                  {
                      {"get_reverbPreset", "AudioReverbFilter::get_reverbPreset"},
                      {"set_reverbPreset", "AudioReverbFilter::set_reverbPreset"},
                      {"get_dryLevel", "AudioReverbFilter::get_dryLevel"},
                      {"set_dryLevel", "AudioReverbFilter::set_dryLevel"},
                      {"get_room", "AudioReverbFilter::get_room"},
                      {"set_room", "AudioReverbFilter::set_room"},
                      {"get_roomHF", "AudioReverbFilter::get_roomHF"},
                      {"set_roomHF", "AudioReverbFilter::set_roomHF"},
                      {"get_decayTime", "AudioReverbFilter::get_decayTime"},
                      {"set_decayTime", "AudioReverbFilter::set_decayTime"},
                      {"get_decayHFRatio", "AudioReverbFilter::get_decayHFRatio"},
                      {"set_decayHFRatio", "AudioReverbFilter::set_decayHFRatio"},
                      {"get_reflectionsLevel", "AudioReverbFilter::get_reflectionsLevel"},
                      {"set_reflectionsLevel", "AudioReverbFilter::set_reflectionsLevel"},
                      {"get_reflectionsDelay", "AudioReverbFilter::get_reflectionsDelay"},
                      {"set_reflectionsDelay", "AudioReverbFilter::set_reflectionsDelay"},
                      {"get_reverbLevel", "AudioReverbFilter::get_reverbLevel"},
                      {"set_reverbLevel", "AudioReverbFilter::set_reverbLevel"},
                      {"get_reverbDelay", "AudioReverbFilter::get_reverbDelay"},
                      {"set_reverbDelay", "AudioReverbFilter::set_reverbDelay"},
                      {"get_diffusion", "AudioReverbFilter::get_diffusion"},
                      {"set_diffusion", "AudioReverbFilter::set_diffusion"},
                      {"get_density", "AudioReverbFilter::get_density"},
                      {"set_density", "AudioReverbFilter::set_density"},
                      {"get_hfReference", "AudioReverbFilter::get_hfReference"},
                      {"set_hfReference", "AudioReverbFilter::set_hfReference"},
                      {"get_roomLF", "AudioReverbFilter::get_roomLF"},
                      {"set_roomLF", "AudioReverbFilter::set_roomLF"},
                      {"get_lfReference", "AudioReverbFilter::get_lfReference"},
                      {"set_lfReference", "AudioReverbFilter::set_lfReference"},
                  });
    ExpectReaches("DazazEngine.AudioReverbZone", {
                                                     {"get_minDistance", "AudioReverbZone::get_minDistance"},
                                                     {"set_minDistance", "AudioReverbZone::set_minDistance"},
                                                     {"get_maxDistance", "AudioReverbZone::get_maxDistance"},
                                                     {"set_maxDistance", "AudioReverbZone::set_maxDistance"},
                                                     {"get_decayTime", "AudioReverbZone::get_decayTime"},
                                                     {"set_decayTime", "AudioReverbZone::set_decayTime"},
                                                     {"get_decayHFRatio", "AudioReverbZone::get_decayHFRatio"},
                                                     {"set_decayHFRatio", "AudioReverbZone::set_decayHFRatio"},
                                                     {"get_reflectionsDelay", "AudioReverbZone::get_reflectionsDelay"},
                                                     {"set_reflectionsDelay", "AudioReverbZone::set_reflectionsDelay"},
                                                     {"get_reverbDelay", "AudioReverbZone::get_reverbDelay"},
                                                     {"set_reverbDelay", "AudioReverbZone::set_reverbDelay"},
                                                     {"get_HFReference", "AudioReverbZone::get_HFReference"},
                                                     {"set_HFReference", "AudioReverbZone::set_HFReference"},
                                                     {"get_LFReference", "AudioReverbZone::get_LFReference"},
                                                     {"set_LFReference", "AudioReverbZone::set_LFReference"},
                                                     {"get_diffusion", "AudioReverbZone::get_diffusion"},
                                                     {"set_diffusion", "AudioReverbZone::set_diffusion"},
                                                     {"get_density", "AudioReverbZone::get_density"},
                                                     {"set_density", "AudioReverbZone::set_density"},
                                                     {"get_room", "AudioReverbZone::get_room"},
                                                     {"set_room", "AudioReverbZone::set_room"},
                                                     {"get_roomHF", "AudioReverbZone::get_roomHF"},
                                                     {"set_roomHF", "AudioReverbZone::set_roomHF"},
                                                     {"get_roomLF", "AudioReverbZone::get_roomLF"},
                                                     {"set_roomLF", "AudioReverbZone::set_roomLF"},
                                                     {"get_reflections", "AudioReverbZone::get_reflections"},
                                                     {"set_reflections", "AudioReverbZone::set_reflections"},
                                                     {"get_reverb", "AudioReverbZone::get_reverb"},
                                                     {"set_reverb", "AudioReverbZone::set_reverb"},
                                                     {"get_reverbPreset", "AudioReverbZone::get_reverbPreset"},
                                                     {"set_reverbPreset", "AudioReverbZone::set_reverbPreset"},
                                                 });
}

TEST_F(MemberCallTables, AnimationClip)
{
    ExpectReaches("DazazEngine.AnimationClip",
                  {
                      {"SetCurve", "AnimationClip::SetCurve"},
                      {"SampleAnimation", "AnimationClip::SampleAnimation"},
                      {"get_frameRate", "AnimationClip::get_frameRate"},
                      {"set_frameRate", "AnimationClip::set_frameRate"},
                      {"get_length", "AnimationClip::get_length"},
                      {"get_wrapMode", "AnimationClip::get_wrapMode"},
                      {"set_wrapMode", "AnimationClip::set_wrapMode"},
                      {"get_localBounds", "AnimationClip::INTERNAL_get_localBounds"},
                      {"set_localBounds", "AnimationClip::INTERNAL_set_localBounds"},
                      {"get_legacy", "AnimationClip::get_legacy"},
                      {"set_legacy", "AnimationClip::set_legacy"},
                      {"get_humanMotion", "AnimationClip::get_humanMotion"},
                      {"ClearCurves", "AnimationClip::INTERNAL_CALL_ClearCurves"},
                      {"EnsureQuaternionContinuity", "AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity"},
                      {"get_events", "AnimationClip::GetEventsInternal"},
                      {"set_events", "AnimationClip::SetEventsInternal"},
                  });
}

TEST_F(MemberCallTables, RuntimeAnimatorController)
{
    ExpectReaches("DazazEngine.RuntimeAnimatorController",
                  {
                      {"get_animationClips", "RuntimeAnimatorController::get_animationClips"},
                  });
}

TEST_F(MemberCallTables, CrashReport)
{
    ExpectReaches("DazazEngine.CrashReport", {
                                                 {"get_reports", "CrashReport::GetReports"},
                                                 {"get_lastReport", "CrashReport::GetReports"},
                                                 {"RemoveAll", "CrashReport::GetReports"},
                                                 {"Remove", "CrashReport::RemoveReport"},
                                             });
}

TEST_F(MemberCallTables, Cubemap)
{
    ExpectReaches("DazazEngine.Cubemap", {
                                             {"get_mipmapCount", "Cubemap::get_mipmapCount"},
                                             {"get_format", "Cubemap::get_format"},
                                             {"SetPixel", "Cubemap::INTERNAL_CALL_SetPixel"},
                                             {"GetPixel", "Cubemap::INTERNAL_CALL_GetPixel"},
                                             {"GetPixels(CubemapFace)", "Cubemap::GetPixels"},
                                             {"GetPixels(CubemapFace,Int32)", "Cubemap::GetPixels"},
                                             {"SetPixels(Color[],CubemapFace)", "Cubemap::SetPixels"},
                                             {"SetPixels(Color[],CubemapFace,Int32)", "Cubemap::SetPixels"},
                                             {"Apply()", "Cubemap::Apply"},
                                             {"Apply(Boolean)", "Cubemap::Apply"},
                                             {"Apply(Boolean,Boolean)", "Cubemap::Apply"},
                                             {"SmoothEdges()", "Cubemap::SmoothEdges"},
                                             {"SmoothEdges(Int32)", "Cubemap::SmoothEdges"},
                                         });
    ExpectReaches("DazazEngine.CubemapArray",
                  {
                      {"get_cubemapCount", "CubemapArray::get_cubemapCount"},
                      {"get_format", "CubemapArray::get_format"},
                      {"SetPixels(Color[],CubemapFace,Int32)", "CubemapArray::SetPixels"},
                      {"SetPixels(Color[],CubemapFace,Int32,Int32)", "CubemapArray::SetPixels"},
                      {"SetPixels32(Color32[],CubemapFace,Int32)", "CubemapArray::SetPixels32"},
                      {"SetPixels32(Color32[],CubemapFace,Int32,Int32)", "CubemapArray::SetPixels32"},
                      {"GetPixels(CubemapFace,Int32)", "CubemapArray::GetPixels"},
                      {"GetPixels(CubemapFace,Int32,Int32)", "CubemapArray::GetPixels"},
                      {"GetPixels32(CubemapFace,Int32)", "CubemapArray::GetPixels32"},
                      {"GetPixels32(CubemapFace,Int32,Int32)", "CubemapArray::GetPixels32"},
                      {"Apply()", "CubemapArray::Apply"},
                      {"Apply(Boolean)", "CubemapArray::Apply"},
                      {"Apply(Boolean,Boolean)", "CubemapArray::Apply"},
                  });
    ExpectReaches("DazazEngine.Texture2DArray",
                  {
                      {"get_depth", "Texture2DArray::get_depth"},
                      {"get_format", "Texture2DArray::get_format"},
                      {"SetPixels(Color[],Int32)", "Texture2DArray::SetPixels"},
                      {"SetPixels(Color[],Int32,Int32)", "Texture2DArray::SetPixels"},
                      {"SetPixels32(Color32[],Int32)", "Texture2DArray::SetPixels32"},
                      {"SetPixels32(Color32[],Int32,Int32)", "Texture2DArray::SetPixels32"},
                      {"GetPixels(Int32)", "Texture2DArray::GetPixels"},
                      {"GetPixels(Int32,Int32)", "Texture2DArray::GetPixels"},
                      {"GetPixels32(Int32)", "Texture2DArray::GetPixels32"},
                      {"GetPixels32(Int32,Int32)", "Texture2DArray::GetPixels32"},
                      {"Apply()", "Texture2DArray::Apply"},
                      {"Apply(Boolean)", "Texture2DArray::Apply"},
                      {"Apply(Boolean,Boolean)", "Texture2DArray::Apply"},
                  });
    ExpectReaches("DazazEngine.Texture3D", {
                                               {"get_depth", "Texture3D::get_depth"},
                                               {"get_format", "Texture3D::get_format"},
                                               {"GetPixels()", "Texture3D::GetPixels"},
                                               {"GetPixels(Int32)", "Texture3D::GetPixels"},
                                               {"GetPixels32()", "Texture3D::GetPixels32"},
                                               {"GetPixels32(Int32)", "Texture3D::GetPixels32"},
                                               {"SetPixels(Color[])", "Texture3D::SetPixels"},
                                               {"SetPixels(Color[],Int32)", "Texture3D::SetPixels"},
                                               {"SetPixels32(Color32[])", "Texture3D::SetPixels32"},
                                               {"SetPixels32(Color32[],Int32)", "Texture3D::SetPixels32"},
                                               {"Apply()", "Texture3D::Apply"},
                                               {"Apply(Boolean)", "Texture3D::Apply"},
                                               {"Apply(Boolean,Boolean)", "Texture3D::Apply"},
                                           });
}

TEST_F(MemberCallTables, SparseTexture)
{
    ExpectReaches("DazazEngine.SparseTexture", {
                                                   {"get_tileWidth", "SparseTexture::get_tileWidth"},
                                                   {"get_tileHeight", "SparseTexture::get_tileHeight"},
                                                   {"get_isCreated", "SparseTexture::get_isCreated"},
                                                   {"UpdateTile", "SparseTexture::UpdateTile"},
                                                   {"UpdateTileRaw", "SparseTexture::UpdateTileRaw"},
                                                   {"UnloadTile", "SparseTexture::UnloadTile"},
                                               });
}

TEST_F(MemberCallTables, WebCamTexture)
{
    ExpectReaches("DazazEngine.WebCamTexture",
                  {
                      {"Play", "WebCamTexture::INTERNAL_CALL_Play"},
                      {"Pause", "WebCamTexture::INTERNAL_CALL_Pause"},
                      {"Stop", "WebCamTexture::INTERNAL_CALL_Stop"},
                      {"get_isPlaying", "WebCamTexture::get_isPlaying"},
                      {"get_deviceName", "WebCamTexture::get_deviceName"},
                      {"set_deviceName", "WebCamTexture::set_deviceName"},
                      {"get_requestedFPS", "WebCamTexture::get_requestedFPS"},
                      {"set_requestedFPS", "WebCamTexture::set_requestedFPS"},
                      {"get_requestedWidth", "WebCamTexture::get_requestedWidth"},
                      {"set_requestedWidth", "WebCamTexture::set_requestedWidth"},
                      {"get_requestedHeight", "WebCamTexture::get_requestedHeight"},
                      {"set_requestedHeight", "WebCamTexture::set_requestedHeight"},
                      {"get_devices", "WebCamTexture::get_devices"},
                      {"GetPixel", "WebCamTexture::INTERNAL_CALL_GetPixel"},
                      {"GetPixels(Int32,Int32,Int32,Int32)", "WebCamTexture::GetPixels"},
                      {"GetPixels32()", "WebCamTexture::GetPixels32"},
                      {"GetPixels32(Color32[])", "WebCamTexture::GetPixels32"},
                      {"get_videoRotationAngle", "WebCamTexture::get_videoRotationAngle"},
                      {"get_videoVerticallyMirrored", "WebCamTexture::get_videoVerticallyMirrored"},
                      {"get_didUpdateThisFrame", "WebCamTexture::get_didUpdateThisFrame"},
                  });
}

TEST_F(MemberCallTables, Sprite)
{
    ExpectReaches("DazazEngine.Sprite",
                  {
                      {"Create(Texture2D,Rect,Vector2,Single,UInt32,Int32,Vector4)", "Sprite::INTERNAL_CALL_Create"},
                      {"Create(Texture2D,Rect,Vector2,Single,UInt32,Int32)", "Sprite::INTERNAL_CALL_Create"},
                      {"Create(Texture2D,Rect,Vector2,Single,UInt32)", "Sprite::INTERNAL_CALL_Create"},
                      {"Create(Texture2D,Rect,Vector2,Single)", "Sprite::INTERNAL_CALL_Create"},
                      {"Create(Texture2D,Rect,Vector2)", "Sprite::INTERNAL_CALL_Create"},
                      {"get_bounds", "Sprite::INTERNAL_get_bounds"},
                      {"get_rect", "Sprite::INTERNAL_get_rect"},
                      {"get_textureRect", "Sprite::INTERNAL_get_textureRect"},
                      {"get_border", "Sprite::INTERNAL_get_border"},
                      {"get_textureRectOffset", "Sprite::Internal_GetTextureRectOffset"},
                      {"get_pivot", "Sprite::Internal_GetPivot"},
                      {"get_pixelsPerUnit", "Sprite::get_pixelsPerUnit"},
                      {"get_texture", "Sprite::get_texture"},
                      {"get_associatedAlphaSplitTexture", "Sprite::get_associatedAlphaSplitTexture"},
                      {"get_packed", "Sprite::get_packed"},
                      {"get_packingMode", "Sprite::get_packingMode"},
                      {"get_packingRotation", "Sprite::get_packingRotation"},
                      {"get_vertices", "Sprite::get_vertices"},
                      {"get_triangles", "Sprite::get_triangles"},
                      {"get_uv", "Sprite::get_uv"},
                      {"OverrideGeometry", "Sprite::OverrideGeometry"},
                  });
    ExpectReaches("DazazEngine.Sprites.DataUtility", {
                                                         {"GetInnerUV", "DataUtility::INTERNAL_CALL_GetInnerUV"},
                                                         {"GetOuterUV", "DataUtility::INTERNAL_CALL_GetOuterUV"},
                                                         {"GetPadding", "DataUtility::INTERNAL_CALL_GetPadding"},
                                                         {"GetMinSize", "DataUtility::Internal_GetMinSize"},
                                                     });
}

TEST_F(MemberCallTables, Input)
{
    ExpectReaches("DazazEngine.LocationService", {
                                                     {"get_isEnabledByUser", "LocationService::get_isEnabledByUser"},
                                                     {"get_status", "LocationService::get_status"},
                                                     {"get_lastData", "LocationService::get_lastData"},
                                                     {"Start(Single,Single)", "LocationService::Start"},
                                                     {"Start(Single)", "LocationService::Start"},
                                                     {"Start()", "LocationService::Start"},
                                                     {"Stop", "LocationService::Stop"},
                                                 });
    ExpectReaches("DazazEngine.Compass", {
                                             {"get_magneticHeading", "Compass::get_magneticHeading"},
                                             {"get_trueHeading", "Compass::get_trueHeading"},
                                             {"get_headingAccuracy", "Compass::get_headingAccuracy"},
                                             {"get_rawVector", "Compass::INTERNAL_get_rawVector"},
                                             {"get_timestamp", "Compass::get_timestamp"},
                                             {"get_enabled", "Compass::get_enabled"},
                                             {"set_enabled", "Compass::set_enabled"},
                                         });
    ExpectReaches("DazazEngine.Input", {
                                           {"GetAxis", "Input::GetAxis"},
                                           {"GetAxisRaw", "Input::GetAxisRaw"},
                                           {"GetButton", "Input::GetButton"},
                                           {"GetButtonDown", "Input::GetButtonDown"},
                                           {"GetButtonUp", "Input::GetButtonUp"},
                                           {"GetKeyInt", "Input::GetKeyInt"},
                                           {"GetKeyString", "Input::GetKeyString"},
                                           {"GetKeyDownInt", "Input::GetKeyDownInt"},
                                           {"GetKeyDownString", "Input::GetKeyDownString"},
                                           {"GetKeyUpInt", "Input::GetKeyUpInt"},
                                           {"GetKeyUpString", "Input::GetKeyUpString"},
                                           {"GetKey(String)", "Input::GetKeyString"},
                                           {"GetKey(Int32)", "Input::GetKeyInt"},
                                           {"GetKeyDown(String)", "Input::GetKeyDownString"},
                                           {"GetKeyDown(Int32)", "Input::GetKeyDownInt"},
                                           {"GetKeyUp(String)", "Input::GetKeyUpString"},
                                           {"GetKeyUp(Int32)", "Input::GetKeyUpInt"},
                                           {"get_anyKey", "Input::get_anyKey"},
                                           {"get_anyKeyDown", "Input::get_anyKeyDown"},
                                           {"get_inputString", "Input::get_inputString"},
                                           {"GetJoystickNames", "Input::GetJoystickNames"},
                                           {"ResetInputAxes", "Input::ResetInputAxes"},
                                           {"GetMouseButton", "Input::GetMouseButton"},
                                           {"GetMouseButtonDown", "Input::GetMouseButtonDown"},
                                           {"GetMouseButtonUp", "Input::GetMouseButtonUp"},
                                           {"get_mousePosition", "Input::INTERNAL_get_mousePosition"},
                                           {"get_mouseScrollDelta", "Input::INTERNAL_get_mouseScrollDelta"},
                                           {"get_mousePresent", "Input::get_mousePresent"},
                                           {"get_simulateMouseWithTouches", "Input::get_simulateMouseWithTouches"},
                                           {"set_simulateMouseWithTouches", "Input::set_simulateMouseWithTouches"},
                                           {"get_acceleration", "Input::INTERNAL_get_acceleration"},
                                           {"get_accelerationEventCount", "Input::get_accelerationEventCount"},
                                           {"GetAccelerationEvent", "Input::INTERNAL_CALL_GetAccelerationEvent"},
                                           {"get_accelerationEvents", "Input::get_accelerationEventCount"},
                                           {"get_touchCount", "Input::get_touchCount"},
                                           {"GetTouch", "Input::INTERNAL_CALL_GetTouch"},
                                           {"get_touches", "Input::get_touchCount"},
                                           {"get_touchSupported", "Input::get_touchSupported"},
                                           {"get_touchPressureSupported", "Input::get_touchPressureSupported"},
                                           {"get_stylusTouchSupported", "Input::get_stylusTouchSupported"},
                                           {"get_multiTouchEnabled", "Input::get_multiTouchEnabled"},
                                           {"set_multiTouchEnabled", "Input::set_multiTouchEnabled"},
                                           {"get_deviceOrientation", "Input::get_deviceOrientation"},
                                           {"get_compensateSensors", "Input::get_compensateSensors"},
                                           {"set_compensateSensors", "Input::set_compensateSensors"},
                                           {"mainGyroIndex_Internal", "Input::mainGyroIndex_Internal"},
                                           {"get_gyro", "Input::mainGyroIndex_Internal"},
                                           {"get_compositionString", "Input::get_compositionString"},
                                           {"get_imeCompositionMode", "Input::get_imeCompositionMode"},
                                           {"set_imeCompositionMode", "Input::set_imeCompositionMode"},
                                           {"get_imeIsSelected", "Input::get_imeIsSelected"},
                                           {"get_compositionCursorPos", "Input::INTERNAL_get_compositionCursorPos"},
                                           {"set_compositionCursorPos", "Input::INTERNAL_set_compositionCursorPos"},
                                           {"get_backButtonLeavesApp", "Input::get_backButtonLeavesApp"},
                                           {"set_backButtonLeavesApp", "Input::set_backButtonLeavesApp"},
                                       });
}

TEST_F(MemberCallTables, Gyroscope)
{
    ExpectReaches("DazazEngine.Gyroscope",
                  {
                      {"get_rotationRate", "Gyroscope::INTERNAL_CALL_rotationRate_Internal"},
                      {"get_rotationRateUnbiased", "Gyroscope::INTERNAL_CALL_rotationRateUnbiased_Internal"},
                      {"get_gravity", "Gyroscope::INTERNAL_CALL_gravity_Internal"},
                      {"get_userAcceleration", "Gyroscope::INTERNAL_CALL_userAcceleration_Internal"},
                      {"get_attitude", "Gyroscope::INTERNAL_CALL_attitude_Internal"},
                      {"get_enabled", "Gyroscope::getEnabled_Internal"},
                      {"set_enabled", "Gyroscope::setEnabled_Internal"},
                      {"get_updateInterval", "Gyroscope::getUpdateInterval_Internal"},
                      {"set_updateInterval", "Gyroscope::setUpdateInterval_Internal"},
                      {"rotationRate_Internal", "Gyroscope::INTERNAL_CALL_rotationRate_Internal"},
                      {"rotationRateUnbiased_Internal", "Gyroscope::INTERNAL_CALL_rotationRateUnbiased_Internal"},
                      {"gravity_Internal", "Gyroscope::INTERNAL_CALL_gravity_Internal"},
                      {"userAcceleration_Internal", "Gyroscope::INTERNAL_CALL_userAcceleration_Internal"},
                      {"attitude_Internal", "Gyroscope::INTERNAL_CALL_attitude_Internal"},
                  });
}

TEST_F(MemberCallTables, Camera)
{
    ExpectReaches("DazazEngine.Camera",
                  {
                      {"get_fieldOfView", "Camera::get_fieldOfView"},
                      {"set_fieldOfView", "Camera::set_fieldOfView"},
                      {"get_nearClipPlane", "Camera::get_nearClipPlane"},
                      {"set_nearClipPlane", "Camera::set_nearClipPlane"},
                      {"get_farClipPlane", "Camera::get_farClipPlane"},
                      {"set_farClipPlane", "Camera::set_farClipPlane"},
                      {"get_orthographicSize", "Camera::get_orthographicSize"},
                      {"set_orthographicSize", "Camera::set_orthographicSize"},
                      {"get_depth", "Camera::get_depth"},
                      {"set_depth", "Camera::set_depth"},
                      {"get_aspect", "Camera::get_aspect"},
                      {"set_aspect", "Camera::set_aspect"},
                      {"get_stereoSeparation", "Camera::get_stereoSeparation"},
                      {"set_stereoSeparation", "Camera::set_stereoSeparation"},
                      {"get_stereoConvergence", "Camera::get_stereoConvergence"},
                      {"set_stereoConvergence", "Camera::set_stereoConvergence"},
                      {"get_orthographic", "Camera::get_orthographic"},
                      {"set_orthographic", "Camera::set_orthographic"},
                      {"get_allowHDR", "Camera::get_allowHDR"},
                      {"set_allowHDR", "Camera::set_allowHDR"},
                      {"get_forceIntoRenderTexture", "Camera::get_forceIntoRenderTexture"},
                      {"set_forceIntoRenderTexture", "Camera::set_forceIntoRenderTexture"},
                      {"get_allowMSAA", "Camera::get_allowMSAA"},
                      {"set_allowMSAA", "Camera::set_allowMSAA"},
                      {"get_useJitteredProjectionMatrixForTransparentRendering",
                       "Camera::get_useJitteredProjectionMatrixForTransparentRendering"},
                      {"set_useJitteredProjectionMatrixForTransparentRendering",
                       "Camera::set_useJitteredProjectionMatrixForTransparentRendering"},
                      {"get_stereoMirrorMode", "Camera::get_stereoMirrorMode"},
                      {"set_stereoMirrorMode", "Camera::set_stereoMirrorMode"},
                      {"get_useOcclusionCulling", "Camera::get_useOcclusionCulling"},
                      {"set_useOcclusionCulling", "Camera::set_useOcclusionCulling"},
                      {"get_layerCullSpherical", "Camera::get_layerCullSpherical"},
                      {"set_layerCullSpherical", "Camera::set_layerCullSpherical"},
                      {"get_clearStencilAfterLightingPass", "Camera::get_clearStencilAfterLightingPass"},
                      {"set_clearStencilAfterLightingPass", "Camera::set_clearStencilAfterLightingPass"},
                      {"get_cullingMask", "Camera::get_cullingMask"},
                      {"set_cullingMask", "Camera::set_cullingMask"},
                      {"get_eventMask", "Camera::get_eventMask"},
                      {"set_eventMask", "Camera::set_eventMask"},
                      {"get_targetDisplay", "Camera::get_targetDisplay"},
                      {"set_targetDisplay", "Camera::set_targetDisplay"},
                      {"get_renderingPath", "Camera::get_renderingPath"},
                      {"set_renderingPath", "Camera::set_renderingPath"},
                      {"get_opaqueSortMode", "Camera::get_opaqueSortMode"},
                      {"set_opaqueSortMode", "Camera::set_opaqueSortMode"},
                      {"get_transparencySortMode", "Camera::get_transparencySortMode"},
                      {"set_transparencySortMode", "Camera::set_transparencySortMode"},
                      {"get_clearFlags", "Camera::get_clearFlags"},
                      {"get_cameraType", "Camera::get_cameraType"},
                      {"set_cameraType", "Camera::set_cameraType"},
                      {"get_stereoTargetEye", "Camera::get_stereoTargetEye"},
                      {"set_stereoTargetEye", "Camera::set_stereoTargetEye"},
                      {"get_depthTextureMode", "Camera::get_depthTextureMode"},
                      {"set_depthTextureMode", "Camera::set_depthTextureMode"},
                      {"get_transparencySortAxis", "Camera::INTERNAL_get_transparencySortAxis"},
                      {"set_transparencySortAxis", "Camera::INTERNAL_set_transparencySortAxis"},
                      {"get_backgroundColor", "Camera::INTERNAL_get_backgroundColor"},
                      {"set_backgroundColor", "Camera::INTERNAL_set_backgroundColor"},
                      {"get_rect", "Camera::INTERNAL_get_rect"},
                      {"set_rect", "Camera::INTERNAL_set_rect"},
                      {"get_pixelRect", "Camera::INTERNAL_get_pixelRect"},
                      {"set_pixelRect", "Camera::INTERNAL_set_pixelRect"},
                      {"get_worldToCameraMatrix", "Camera::INTERNAL_get_worldToCameraMatrix"},
                      {"set_worldToCameraMatrix", "Camera::INTERNAL_set_worldToCameraMatrix"},
                      {"get_projectionMatrix", "Camera::INTERNAL_get_projectionMatrix"},
                      {"set_projectionMatrix", "Camera::INTERNAL_set_projectionMatrix"},
                      {"get_nonJitteredProjectionMatrix", "Camera::INTERNAL_get_nonJitteredProjectionMatrix"},
                      {"set_nonJitteredProjectionMatrix", "Camera::INTERNAL_set_nonJitteredProjectionMatrix"},
                      {"get_cullingMatrix", "Camera::INTERNAL_get_cullingMatrix"},
                      {"set_cullingMatrix", "Camera::INTERNAL_set_cullingMatrix"},
                      {"WorldToScreenPoint", "Camera::INTERNAL_CALL_WorldToScreenPoint"},
                      {"WorldToViewportPoint", "Camera::INTERNAL_CALL_WorldToViewportPoint"},
                      {"ViewportToWorldPoint", "Camera::INTERNAL_CALL_ViewportToWorldPoint"},
                      {"ScreenToWorldPoint", "Camera::INTERNAL_CALL_ScreenToWorldPoint"},
                      {"ScreenToViewportPoint", "Camera::INTERNAL_CALL_ScreenToViewportPoint"},
                      {"ViewportToScreenPoint", "Camera::INTERNAL_CALL_ViewportToScreenPoint"},
                      {"get_targetTexture", "Camera::get_targetTexture"},
                      {"set_targetTexture", "Camera::set_targetTexture"},
                      {"get_layerCullDistances", "Camera::get_layerCullDistances"},
                      {"set_layerCullDistances", "Camera::set_layerCullDistances"},
                      {"get_actualRenderingPath", "Camera::get_actualRenderingPath"},
                      {"get_activeTexture", "Camera::get_activeTexture"},
                      {"get_pixelWidth", "Camera::get_pixelWidth"},
                      {"get_pixelHeight", "Camera::get_pixelHeight"},
                      {"get_commandBufferCount", "Camera::get_commandBufferCount"},
                      {"get_stereoEnabled", "Camera::get_stereoEnabled"},
                      {"get_stereoActiveEye", "Camera::get_stereoActiveEye"},
                      {"get_cameraToWorldMatrix", "Camera::INTERNAL_get_cameraToWorldMatrix"},
                      {"get_velocity", "Camera::INTERNAL_get_velocity"},
                      {"ResetWorldToCameraMatrix", "Camera::INTERNAL_CALL_ResetWorldToCameraMatrix"},
                      {"ResetProjectionMatrix", "Camera::INTERNAL_CALL_ResetProjectionMatrix"},
                      {"ResetAspect", "Camera::INTERNAL_CALL_ResetAspect"},
                      {"ResetReplacementShader", "Camera::INTERNAL_CALL_ResetReplacementShader"},
                      {"ResetCullingMatrix", "Camera::INTERNAL_CALL_ResetCullingMatrix"},
                      {"ResetStereoViewMatrices", "Camera::ResetStereoViewMatrices"},
                      {"ResetStereoProjectionMatrices", "Camera::ResetStereoProjectionMatrices"},
                      {"ResetTransparencySortSettings", "Camera::ResetTransparencySortSettings"},
                      {"GetStereoViewMatrix", "Camera::INTERNAL_CALL_GetStereoViewMatrix"},
                      {"SetStereoViewMatrix", "Camera::INTERNAL_CALL_SetStereoViewMatrix"},
                      {"GetStereoProjectionMatrix", "Camera::INTERNAL_CALL_GetStereoProjectionMatrix"},
                      {"SetStereoProjectionMatrix", "Camera::INTERNAL_CALL_SetStereoProjectionMatrix"},
                      {"SetTargetBuffers(RenderBuffer,RenderBuffer)", "Camera::SetTargetBuffersImpl"},
                      {"SetTargetBuffers(RenderBuffer[],RenderBuffer)", "Camera::SetTargetBuffersMRTImpl"},
                      {"Render", "Camera::Render"},
                      {"RenderWithShader", "Camera::RenderWithShader"},
                      {"SetReplacementShader", "Camera::SetReplacementShader"},
                      {"RenderDontRestore", "Camera::RenderDontRestore"},
                      {"CopyFrom", "Camera::CopyFrom"},
                      {"RenderToCubemap(Cubemap)", "Camera::Internal_RenderToCubemapTexture"},
                      {"RenderToCubemap(Cubemap,Int32)", "Camera::Internal_RenderToCubemapTexture"},
                      {"RenderToCubemap(RenderTexture)", "Camera::Internal_RenderToCubemapRT"},
                      {"RenderToCubemap(RenderTexture,Int32)", "Camera::Internal_RenderToCubemapRT"},
                      {"AddCommandBuffer", "Camera::AddCommandBuffer"},
                      {"RemoveCommandBuffer", "Camera::RemoveCommandBuffer"},
                      {"RemoveCommandBuffers", "Camera::RemoveCommandBuffers"},
                      {"RemoveAllCommandBuffers", "Camera::RemoveAllCommandBuffers"},
                      {"GetCommandBuffers", "Camera::GetCommandBuffers"},
                      {"ViewportPointToRay", "Camera::INTERNAL_CALL_ViewportPointToRay"},
                      {"ScreenPointToRay", "Camera::INTERNAL_CALL_ScreenPointToRay"},
                      {"RaycastTry", "Camera::INTERNAL_CALL_RaycastTry"},
                      {"RaycastTry2D", "Camera::INTERNAL_CALL_RaycastTry2D"},
                      {"CalculateObliqueMatrix", "Camera::INTERNAL_CALL_CalculateObliqueMatrix"},
                      {"get_main", "Camera::get_main"},
                      {"get_current", "Camera::get_current"},
                      {"get_allCameras", "Camera::get_allCameras"},
                      {"get_allCamerasCount", "Camera::get_allCamerasCount"},
                      {"GetAllCameras", "Camera::GetAllCameras"},
                      {"SetupCurrent", "Camera::SetupCurrent"},
                  });
    ExpectReaches("DazazEngine.GUITexture", {
                                                {"get_texture", "GUITexture::get_texture"},
                                                {"set_texture", "GUITexture::set_texture"},
                                                {"get_color", "GUITexture::INTERNAL_get_color"},
                                                {"set_color", "GUITexture::INTERNAL_set_color"},
                                                {"get_pixelInset", "GUITexture::INTERNAL_get_pixelInset"},
                                                {"set_pixelInset", "GUITexture::INTERNAL_set_pixelInset"},
                                                {"get_border", "GUITexture::get_border"},
                                                {"set_border", "GUITexture::set_border"},
                                            });
    ExpectReaches("DazazEngine.GUIText", {
                                             {"get_text", "GUIText::get_text"},
                                             {"set_text", "GUIText::set_text"},
                                             {"get_material", "GUIText::get_material"},
                                             {"set_material", "GUIText::set_material"},
                                             {"get_pixelOffset", "GUIText::Internal_GetPixelOffset"},
                                             {"set_pixelOffset", "GUIText::INTERNAL_CALL_Internal_SetPixelOffset"},
                                             {"get_font", "GUIText::get_font"},
                                             {"set_font", "GUIText::set_font"},
                                             {"get_alignment", "GUIText::get_alignment"},
                                             {"set_alignment", "GUIText::set_alignment"},
                                             {"get_anchor", "GUIText::get_anchor"},
                                             {"set_anchor", "GUIText::set_anchor"},
                                             {"get_lineSpacing", "GUIText::get_lineSpacing"},
                                             {"set_lineSpacing", "GUIText::set_lineSpacing"},
                                             {"get_tabSize", "GUIText::get_tabSize"},
                                             {"set_tabSize", "GUIText::set_tabSize"},
                                             {"get_fontSize", "GUIText::get_fontSize"},
                                             {"set_fontSize", "GUIText::set_fontSize"},
                                             {"get_fontStyle", "GUIText::get_fontStyle"},
                                             {"set_fontStyle", "GUIText::set_fontStyle"},
                                             {"get_richText", "GUIText::get_richText"},
                                             {"set_richText", "GUIText::set_richText"},
                                             {"get_color", "GUIText::INTERNAL_get_color"},
                                             {"set_color", "GUIText::INTERNAL_set_color"},
                                         });
    ExpectReaches("DazazEngine.GUILayer", {
                                              {"HitTest", "GUILayer::INTERNAL_CALL_HitTest"},
                                          });
}

TEST_F(MemberCallTables, Screen)
{
    ExpectReaches("DazazEngine.Screen",
                  {
                      {"get_resolutions", "Screen::get_resolutions"},
                      {"get_currentResolution", "Screen::get_currentResolution"},
                      {"get_width", "Screen::get_width"},
                      {"get_height", "Screen::get_height"},
                      {"get_dpi", "Screen::get_dpi"},
                      {"get_fullScreen", "Screen::get_fullScreen"},
                      {"set_fullScreen", "Screen::set_fullScreen"},
                      {"get_autorotateToPortrait", "Screen::get_autorotateToPortrait"},
                      {"set_autorotateToPortrait", "Screen::set_autorotateToPortrait"},
                      {"get_autorotateToPortraitUpsideDown", "Screen::get_autorotateToPortraitUpsideDown"},
                      {"set_autorotateToPortraitUpsideDown", "Screen::set_autorotateToPortraitUpsideDown"},
                      {"get_autorotateToLandscapeLeft", "Screen::get_autorotateToLandscapeLeft"},
                      {"set_autorotateToLandscapeLeft", "Screen::set_autorotateToLandscapeLeft"},
                      {"get_autorotateToLandscapeRight", "Screen::get_autorotateToLandscapeRight"},
                      {"set_autorotateToLandscapeRight", "Screen::set_autorotateToLandscapeRight"},
                      {"get_orientation", "Screen::get_orientation"},
                      {"set_orientation", "Screen::set_orientation"},
                      {"get_sleepTimeout", "Screen::get_sleepTimeout"},
                      {"set_sleepTimeout", "Screen::set_sleepTimeout"},
                      {"SetResolution(Int32,Int32,Boolean,Int32)", "Screen::SetResolution"},
                      {"SetResolution(Int32,Int32,Boolean)", "Screen::SetResolution"},
                  });
    ExpectReaches("DazazEngine.Cursor", {
                                            {"set_visible", "Cursor::set_visible"},
                                            {"get_lockState", "Cursor::get_lockState"},
                                            {"set_lockState", "Cursor::set_lockState"},
                                        });
}

TEST_F(MemberCallTables, RenderBuffer)
{
    ExpectReaches("DazazEngine.RenderBufferHelper",
                  {
                      {"GetLoadAction", "RenderBufferHelper::GetLoadAction"},
                      {"SetLoadAction", "RenderBufferHelper::SetLoadAction"},
                      {"GetStoreAction", "RenderBufferHelper::GetStoreAction"},
                      {"SetStoreAction", "RenderBufferHelper::SetStoreAction"},
                      {"GetNativeRenderBufferPtr", "RenderBufferHelper::INTERNAL_CALL_GetNativeRenderBufferPtr"},
                  });
}

TEST_F(MemberCallTables, Display)
{
    ExpectReaches("DazazEngine.Display", {
                                             {"get_renderingWidth", "Display::GetRenderingExtImpl"},
                                             {"get_renderingHeight", "Display::GetRenderingExtImpl"},
                                             {"get_systemWidth", "Display::GetSystemExtImpl"},
                                             {"get_systemHeight", "Display::GetSystemExtImpl"},
                                             {"get_colorBuffer", "Display::GetRenderingBuffersImpl"},
                                             {"get_depthBuffer", "Display::GetRenderingBuffersImpl"},
                                             {"get_active", "Display::GetActiveImp"},
                                             {"Activate()", "Display::ActivateDisplayImpl"},
                                             {"Activate(Int32,Int32,Int32)", "Display::ActivateDisplayImpl"},
                                             {"SetParams", "Display::SetParamsImpl"},
                                             {"SetRenderingResolution", "Display::SetRenderingResolutionImpl"},
                                             {"RelativeMouseAt", "Display::RelativeMouseAtImpl"},
                                         });
}

TEST_F(MemberCallTables, Shader)
{
    ExpectReaches("DazazEngine.Shader",
                  {
                      {"Find", "Shader::Find"},
                      {"PropertyToID", "Shader::PropertyToID"},
                      {"WarmupAllShaders", "Shader::WarmupAllShaders"},
                      {"get_isSupported", "Shader::get_isSupported"},
                      {"get_maximumLOD", "Shader::get_maximumLOD"},
                      {"set_maximumLOD", "Shader::set_maximumLOD"},
                      {"get_renderQueue", "Shader::get_renderQueue"},
                      {"get_disableBatching", "Shader::get_disableBatching"},
                      {"EnableKeyword", "Shader::EnableKeyword"},
                      {"DisableKeyword", "Shader::DisableKeyword"},
                      {"IsKeywordEnabled", "Shader::IsKeywordEnabled"},
                      {"get_globalMaximumLOD", "Shader::get_globalMaximumLOD"},
                      {"set_globalMaximumLOD", "Shader::set_globalMaximumLOD"},
                      {"get_globalRenderPipeline", "Shader::get_globalRenderPipeline"},
                      {"set_globalRenderPipeline", "Shader::set_globalRenderPipeline"},
                      {"SetGlobalFloat(Int32,Single)", "Shader::SetGlobalFloatImpl"},
                      {"SetGlobalFloat(String,Single)", "Shader::PropertyToID"},
                      {"SetGlobalInt(Int32,Int32)", "Shader::SetGlobalIntImpl"},
                      {"SetGlobalInt(String,Int32)", "Shader::PropertyToID"},
                      {"SetGlobalVector(Int32,Vector4)", "Shader::INTERNAL_CALL_SetGlobalVectorImpl"},
                      {"SetGlobalVector(String,Vector4)", "Shader::PropertyToID"},
                      {"SetGlobalColor(Int32,Color)", "Shader::INTERNAL_CALL_SetGlobalColorImpl"},
                      {"SetGlobalColor(String,Color)", "Shader::PropertyToID"},
                      {"SetGlobalMatrix(Int32,Matrix4x4)", "Shader::INTERNAL_CALL_SetGlobalMatrixImpl"},
                      {"SetGlobalMatrix(String,Matrix4x4)", "Shader::PropertyToID"},
                      {"SetGlobalTexture(Int32,Texture)", "Shader::SetGlobalTextureImpl"},
                      {"SetGlobalTexture(String,Texture)", "Shader::PropertyToID"},
                      {"SetGlobalBuffer(Int32,ComputeBuffer)", "Shader::SetGlobalBuffer"},
                      {"SetGlobalBuffer(String,ComputeBuffer)", "Shader::PropertyToID"},
                      {"GetGlobalFloat(Int32)", "Shader::GetGlobalFloatImpl"},
                      {"GetGlobalFloat(String)", "Shader::PropertyToID"},
                      {"GetGlobalInt(Int32)", "Shader::GetGlobalIntImpl"},
                      {"GetGlobalInt(String)", "Shader::PropertyToID"},
                      {"GetGlobalVector(Int32)", "Shader::INTERNAL_CALL_GetGlobalVectorImpl"},
                      {"GetGlobalVector(String)", "Shader::PropertyToID"},
                      {"GetGlobalColor(Int32)", "Shader::INTERNAL_CALL_GetGlobalColorImpl"},
                      {"GetGlobalColor(String)", "Shader::PropertyToID"},
                      {"GetGlobalMatrix(Int32)", "Shader::INTERNAL_CALL_GetGlobalMatrixImpl"},
                      {"GetGlobalMatrix(String)", "Shader::PropertyToID"},
                      {"GetGlobalTexture(Int32)", "Shader::GetGlobalTextureImpl"},
                      {"GetGlobalTexture(String)", "Shader::PropertyToID"},
                      {"SetGlobalFloatArray(String,Single[])", "Shader::PropertyToID"},
                      {"SetGlobalFloatArray(Int32,List<Single>)", "Shader::ExtractArrayFromList"},
                      {"SetGlobalFloatArray(String,List<Single>)", "Shader::PropertyToID"},
                      {"GetGlobalFloatArray(Int32)", "Shader::GetGlobalFloatArrayImpl"},
                      {"GetGlobalFloatArray(String)", "Shader::PropertyToID"},
                      {"GetGlobalFloatArray(String,List<Single>)", "Shader::PropertyToID"},
                      {"SetGlobalVectorArray(String,Vector4[])", "Shader::PropertyToID"},
                      {"SetGlobalVectorArray(Int32,List<Vector4>)", "Shader::ExtractArrayFromList"},
                      {"SetGlobalVectorArray(String,List<Vector4>)", "Shader::PropertyToID"},
                      {"GetGlobalVectorArray(Int32)", "Shader::GetGlobalVectorArrayImpl"},
                      {"GetGlobalVectorArray(String)", "Shader::PropertyToID"},
                      {"GetGlobalVectorArray(String,List<Vector4>)", "Shader::PropertyToID"},
                      {"SetGlobalMatrixArray(String,Matrix4x4[])", "Shader::PropertyToID"},
                      {"SetGlobalMatrixArray(Int32,List<Matrix4x4>)", "Shader::ExtractArrayFromList"},
                      {"SetGlobalMatrixArray(String,List<Matrix4x4>)", "Shader::PropertyToID"},
                      {"GetGlobalMatrixArray(Int32)", "Shader::GetGlobalMatrixArrayImpl"},
                      {"GetGlobalMatrixArray(String)", "Shader::PropertyToID"},
                      {"GetGlobalMatrixArray(String,List<Matrix4x4>)", "Shader::PropertyToID"},
                  });
}

TEST_F(MemberCallTables, Material)
{
    ExpectReaches("DazazEngine.Material",
                  {
                      {"get_shader", "Material::get_shader"},
                      {"set_shader", "Material::set_shader"},
                      {"SetFloat(Int32,Single)", "Material::SetFloatImpl"},
                      {"SetInt(Int32,Int32)", "Material::SetIntImpl"},
                      {"SetColor(Int32,Color)", "Material::INTERNAL_CALL_SetColorImpl"},
                      {"SetVector(Int32,Vector4)", "Material::INTERNAL_CALL_SetVectorImpl"},
                      {"SetMatrix(Int32,Matrix4x4)", "Material::INTERNAL_CALL_SetMatrixImpl"},
                      {"SetTexture(Int32,Texture)", "Material::SetTextureImpl"},
                      {"SetBuffer(Int32,ComputeBuffer)", "Material::SetBufferImpl"},
                      {"SetTextureOffset(Int32,Vector2)", "Material::INTERNAL_CALL_SetTextureOffsetImpl"},
                      {"SetTextureScale(Int32,Vector2)", "Material::INTERNAL_CALL_SetTextureScaleImpl"},
                      {"GetFloat(Int32)", "Material::GetFloatImpl"},
                      {"GetInt(Int32)", "Material::GetIntImpl"},
                      {"GetColor(Int32)", "Material::INTERNAL_CALL_GetColorImpl"},
                      {"GetVector(Int32)", "Material::INTERNAL_CALL_GetVectorImpl"},
                      {"GetMatrix(Int32)", "Material::INTERNAL_CALL_GetMatrixImpl"},
                      {"GetTexture(Int32)", "Material::GetTextureImpl"},
                      {"GetTextureOffset(Int32)", "Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl"},
                      {"GetTextureScale(Int32)", "Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl"},
                      {"HasProperty(Int32)", "Material::HasProperty"},
                      {"GetTag(String,Boolean,String)", "Material::GetTag"},
                      {"GetTag(String,Boolean)", "Material::GetTag"},
                      {"SetOverrideTag", "Material::SetOverrideTag"},
                      {"SetShaderPassEnabled", "Material::SetShaderPassEnabled"},
                      {"GetShaderPassEnabled", "Material::GetShaderPassEnabled"},
                      {"Lerp", "Material::Lerp"},
                      {"get_passCount", "Material::get_passCount"},
                      {"SetPass", "Material::SetPass"},
                      {"GetPassName", "Material::GetPassName"},
                      {"FindPass", "Material::FindPass"},
                      {"get_renderQueue", "Material::get_renderQueue"},
                      {"set_renderQueue", "Material::set_renderQueue"},
                      {"CopyPropertiesFromMaterial", "Material::CopyPropertiesFromMaterial"},
                      {"EnableKeyword", "Material::EnableKeyword"},
                      {"DisableKeyword", "Material::DisableKeyword"},
                      {"IsKeywordEnabled", "Material::IsKeywordEnabled"},
                      {"get_shaderKeywords", "Material::get_shaderKeywords"},
                      {"set_shaderKeywords", "Material::set_shaderKeywords"},
                      {"get_globalIlluminationFlags", "Material::get_globalIlluminationFlags"},
                      {"set_globalIlluminationFlags", "Material::set_globalIlluminationFlags"},
                      {"get_enableInstancing", "Material::get_enableInstancing"},
                      {"set_enableInstancing", "Material::set_enableInstancing"},
                      {"get_doubleSidedGI", "Material::get_doubleSidedGI"},
                      {"set_doubleSidedGI", "Material::set_doubleSidedGI"},
                      {"get_mainTextureScale()", "Shader::PropertyToID"},
                      {"set_mainTextureScale(Vector2)", "Shader::PropertyToID"},
                      {"SetFloatArray(String,Single[])", "Shader::PropertyToID"},
                      {"SetFloatArray(Int32,List<Single>)", "Material::ExtractArrayFromList"},
                      {"SetFloatArray(String,List<Single>)", "Shader::PropertyToID"},
                      {"GetFloatArray(Int32)", "Material::GetFloatArrayImpl"},
                      {"GetFloatArray(String)", "Shader::PropertyToID"},
                      {"GetFloatArray(String,List<Single>)", "Shader::PropertyToID"},
                      {"SetVectorArray(String,Vector4[])", "Shader::PropertyToID"},
                      {"SetVectorArray(Int32,List<Vector4>)", "Material::ExtractArrayFromList"},
                      {"SetVectorArray(String,List<Vector4>)", "Shader::PropertyToID"},
                      {"GetVectorArray(Int32)", "Material::GetVectorArrayImpl"},
                      {"GetVectorArray(String)", "Shader::PropertyToID"},
                      {"GetVectorArray(String,List<Vector4>)", "Shader::PropertyToID"},
                      {"SetColorArray(String,Color[])", "Shader::PropertyToID"},
                      {"SetColorArray(Int32,List<Color>)", "Material::ExtractArrayFromList"},
                      {"SetColorArray(String,List<Color>)", "Shader::PropertyToID"},
                      {"GetColorArray(Int32)", "Material::GetColorArrayImpl"},
                      {"GetColorArray(String)", "Shader::PropertyToID"},
                      {"GetColorArray(String,List<Color>)", "Shader::PropertyToID"},
                      {"SetMatrixArray(String,Matrix4x4[])", "Shader::PropertyToID"},
                      {"SetMatrixArray(Int32,List<Matrix4x4>)", "Material::ExtractArrayFromList"},
                      {"SetMatrixArray(String,List<Matrix4x4>)", "Shader::PropertyToID"},
                      {"GetMatrixArray(Int32)", "Material::GetMatrixArrayImpl"},
                      {"GetMatrixArray(String)", "Shader::PropertyToID"},
                      {"GetMatrixArray(String,List<Matrix4x4>)", "Shader::PropertyToID"},
                  });
}

TEST_F(MemberCallTables, MaterialPropertyBlock)
{
    ExpectReaches("DazazEngine.MaterialPropertyBlock",
                  {
                      {"Clear", "MaterialPropertyBlock::Clear"},
                      {"get_isEmpty", "MaterialPropertyBlock::get_isEmpty"},
                      {"SetFloat(Int32,Single)", "MaterialPropertyBlock::SetFloatImpl"},
                      {"SetVector(Int32,Vector4)", "MaterialPropertyBlock::INTERNAL_CALL_SetVectorImpl"},
                      {"SetColor(Int32,Color)", "MaterialPropertyBlock::INTERNAL_CALL_SetColorImpl"},
                      {"SetMatrix(Int32,Matrix4x4)", "MaterialPropertyBlock::INTERNAL_CALL_SetMatrixImpl"},
                      {"SetBuffer(Int32,ComputeBuffer)", "MaterialPropertyBlock::SetBufferImpl"},
                      {"GetFloat(Int32)", "MaterialPropertyBlock::GetFloatImpl"},
                      {"GetVector(Int32)", "MaterialPropertyBlock::INTERNAL_CALL_GetVectorImpl"},
                      {"GetMatrix(Int32)", "MaterialPropertyBlock::INTERNAL_CALL_GetMatrixImpl"},
                      {"GetTexture(Int32)", "MaterialPropertyBlock::GetTextureImpl"},
                      {"Finalize", "MaterialPropertyBlock::DestroyBlock"},
                      {"GetVector(String)", "Shader::PropertyToID"},
                      {"GetMatrix(String)", "Shader::PropertyToID"},
                      {"GetTexture(String)", "Shader::PropertyToID"},
                      {"SetFloatArray(String,Single[])", "Shader::PropertyToID"},
                      {"SetFloatArray(Int32,List<Single>)", "MaterialPropertyBlock::ExtractArrayFromList"},
                      {"SetFloatArray(String,List<Single>)", "Shader::PropertyToID"},
                      {"GetFloatArray(Int32)", "MaterialPropertyBlock::GetFloatArrayImpl"},
                      {"GetFloatArray(String)", "Shader::PropertyToID"},
                      {"GetFloatArray(String,List<Single>)", "Shader::PropertyToID"},
                      {"SetVectorArray(String,Vector4[])", "Shader::PropertyToID"},
                      {"SetVectorArray(Int32,List<Vector4>)", "MaterialPropertyBlock::ExtractArrayFromList"},
                      {"SetVectorArray(String,List<Vector4>)", "Shader::PropertyToID"},
                      {"GetVectorArray(Int32)", "MaterialPropertyBlock::GetVectorArrayImpl"},
                      {"GetVectorArray(String)", "Shader::PropertyToID"},
                      {"GetVectorArray(String,List<Vector4>)", "Shader::PropertyToID"},
                      {"SetMatrixArray(String,Matrix4x4[])", "Shader::PropertyToID"},
                      {"SetMatrixArray(Int32,List<Matrix4x4>)", "MaterialPropertyBlock::ExtractArrayFromList"},
                      {"SetMatrixArray(String,List<Matrix4x4>)", "Shader::PropertyToID"},
                      {"GetMatrixArray(Int32)", "MaterialPropertyBlock::GetMatrixArrayImpl"},
                      {"GetMatrixArray(String)", "Shader::PropertyToID"},
                      {"GetMatrixArray(String,List<Matrix4x4>)", "Shader::PropertyToID"},
                  });
}

TEST_F(MemberCallTables, ComputeBuffer)
{
    ExpectReaches("DazazEngine.ComputeBuffer",
                  {
                      {"get_count", "ComputeBuffer::get_count"},
                      {"get_stride", "ComputeBuffer::get_stride"},
                      {"Release", "ComputeBuffer::DestroyBuffer"},
                      {"Dispose", "ComputeBuffer::DestroyBuffer"},
                      {"Finalize", "ComputeBuffer::DestroyBuffer"},
                      {"SetCounterValue", "ComputeBuffer::SetCounterValue"},
                      {"CopyCount", "ComputeBuffer::CopyCount"},
                      {"GetNativeBufferPtr", "ComputeBuffer::INTERNAL_CALL_GetNativeBufferPtr"},
                  });
    ExpectReaches("DazazEngine.ComputeShader",
                  {
                      {"FindKernel", "ComputeShader::FindKernel"},
                      {"HasKernel", "ComputeShader::HasKernel"},
                      {"Dispatch", "ComputeShader::Dispatch"},
                      {"GetKernelThreadGroupSizes", "ComputeShader::GetKernelThreadGroupSizes"},
                      {"SetFloat(Int32,Single)", "ComputeShader::SetFloat"},
                      {"SetFloat(String,Single)", "Shader::PropertyToID"},
                      {"SetInt(Int32,Int32)", "ComputeShader::SetInt"},
                      {"SetInt(String,Int32)", "Shader::PropertyToID"},
                      {"SetBool(Int32,Boolean)", "ComputeShader::SetInt"},
                      {"SetBool(String,Boolean)", "Shader::PropertyToID"},
                      {"SetVector(Int32,Vector4)", "ComputeShader::INTERNAL_CALL_SetVector"},
                      {"SetVector(String,Vector4)", "Shader::PropertyToID"},
                      {"SetFloats(Int32,Single[])", "ComputeShader::Internal_SetFloats"},
                      {"SetFloats(String,Single[])", "Shader::PropertyToID"},
                      {"SetInts(Int32,Int32[])", "ComputeShader::Internal_SetInts"},
                      {"SetInts(String,Int32[])", "Shader::PropertyToID"},
                      {"SetTexture(Int32,Int32,Texture)", "ComputeShader::SetTexture"},
                      {"SetTexture(Int32,String,Texture)", "Shader::PropertyToID"},
                      {"SetBuffer(Int32,Int32,ComputeBuffer)", "ComputeShader::SetBuffer"},
                      {"SetBuffer(Int32,String,ComputeBuffer)", "Shader::PropertyToID"},
                  });
}

TEST_F(MemberCallTables, RenderingTypes)
{
    ExpectReaches("DazazEngine.Rendering.CommandBuffer", {
                                                             {"Dispose", "CommandBuffer::ReleaseBuffer"},
                                                             {"Finalize", "CommandBuffer::ReleaseBuffer"},
                                                         });
}

TEST_F(MemberCallTables, ProceduralMaterial)
{
    ExpectReaches("DazazEngine.ProceduralMaterial",
                  {
                      {"GetProceduralPropertyDescriptions", "ProceduralMaterial::GetProceduralPropertyDescriptions"},
                      {"HasProceduralProperty", "ProceduralMaterial::HasProceduralProperty"},
                      {"IsProceduralPropertyVisible", "ProceduralMaterial::IsProceduralPropertyVisible"},
                      {"GetProceduralBoolean", "ProceduralMaterial::GetProceduralBoolean"},
                      {"SetProceduralBoolean", "ProceduralMaterial::SetProceduralBoolean"},
                      {"GetProceduralFloat", "ProceduralMaterial::GetProceduralFloat"},
                      {"SetProceduralFloat", "ProceduralMaterial::get_isFrozen"},
                      {"GetProceduralVector", "ProceduralMaterial::INTERNAL_CALL_GetProceduralVector"},
                      {"SetProceduralVector", "ProceduralMaterial::get_isFrozen"},
                      {"GetProceduralColor", "ProceduralMaterial::INTERNAL_CALL_GetProceduralColor"},
                      {"SetProceduralColor", "ProceduralMaterial::get_isFrozen"},
                      {"GetProceduralEnum", "ProceduralMaterial::GetProceduralEnum"},
                      {"SetProceduralEnum", "ProceduralMaterial::SetProceduralEnum"},
                      {"GetProceduralTexture", "ProceduralMaterial::GetProceduralTexture"},
                      {"SetProceduralTexture", "ProceduralMaterial::SetProceduralTexture"},
                      {"IsProceduralPropertyCached", "ProceduralMaterial::IsProceduralPropertyCached"},
                      {"CacheProceduralProperty", "ProceduralMaterial::CacheProceduralProperty"},
                      {"ClearCache", "ProceduralMaterial::ClearCache"},
                      {"get_cacheSize", "ProceduralMaterial::get_cacheSize"},
                      {"set_cacheSize", "ProceduralMaterial::set_cacheSize"},
                      {"get_animationUpdateRate", "ProceduralMaterial::get_animationUpdateRate"},
                      {"set_animationUpdateRate", "ProceduralMaterial::set_animationUpdateRate"},
                      {"RebuildTextures", "ProceduralMaterial::RebuildTextures"},
                      {"RebuildTexturesImmediately", "ProceduralMaterial::RebuildTexturesImmediately"},
                      {"get_isProcessing", "ProceduralMaterial::get_isProcessing"},
                      {"StopRebuilds", "ProceduralMaterial::StopRebuilds"},
                      {"get_isCachedDataAvailable", "ProceduralMaterial::get_isCachedDataAvailable"},
                      {"get_isLoadTimeGenerated", "ProceduralMaterial::get_isLoadTimeGenerated"},
                      {"set_isLoadTimeGenerated", "ProceduralMaterial::set_isLoadTimeGenerated"},
                      {"get_loadingBehavior", "ProceduralMaterial::get_loadingBehavior"},
                      {"get_isSupported", "ProceduralMaterial::get_isSupported"},
                      {"get_substanceProcessorUsage", "ProceduralMaterial::get_substanceProcessorUsage"},
                      {"set_substanceProcessorUsage", "ProceduralMaterial::set_substanceProcessorUsage"},
                      {"get_preset", "ProceduralMaterial::get_preset"},
                      {"set_preset", "ProceduralMaterial::set_preset"},
                      {"GetGeneratedTextures", "ProceduralMaterial::GetGeneratedTextures"},
                      {"GetGeneratedTexture", "ProceduralMaterial::GetGeneratedTexture"},
                      {"get_isReadable", "ProceduralMaterial::get_isReadable"},
                      {"set_isReadable", "ProceduralMaterial::set_isReadable"},
                      {"FreezeAndReleaseSourceData", "ProceduralMaterial::FreezeAndReleaseSourceData"},
                      {"get_isFrozen", "ProceduralMaterial::get_isFrozen"},
                  });
    ExpectReaches("DazazEngine.ProceduralTexture",
                  {
                      {"GetProceduralOutputType", "ProceduralTexture::GetProceduralOutputType"},
                      {"get_hasAlpha", "ProceduralTexture::get_hasAlpha"},
                      {"get_format", "ProceduralTexture::get_format"},
                      {"GetPixels32", "ProceduralTexture::GetPixels32"},
                  });
}

TEST_F(MemberCallTables, PlayerPrefs)
{
    ExpectReaches("DazazEngine.PlayerPrefs", {
                                                 {"GetInt(String,Int32)", "PlayerPrefs::GetInt"},
                                                 {"GetInt(String)", "PlayerPrefs::GetInt"},
                                                 {"GetFloat(String,Single)", "PlayerPrefs::GetFloat"},
                                                 {"GetFloat(String)", "PlayerPrefs::GetFloat"},
                                                 {"GetString(String,String)", "PlayerPrefs::GetString"},
                                                 {"GetString(String)", "PlayerPrefs::GetString"},
                                                 {"HasKey", "PlayerPrefs::HasKey"},
                                                 {"DeleteKey", "PlayerPrefs::DeleteKey"},
                                                 {"DeleteAll", "PlayerPrefs::DeleteAll"},
                                                 {"Save", "PlayerPrefs::Save"},
                                             });
}

TEST_F(MemberCallTables, SystemInfo)
{
    ExpectReaches("DazazEngine.SystemInfo",
                  {
                      {"get_batteryLevel", "SystemInfo::get_batteryLevel"},
                      {"get_batteryStatus", "SystemInfo::get_batteryStatus"},
                      {"get_operatingSystem", "SystemInfo::get_operatingSystem"},
                      {"get_operatingSystemFamily", "SystemInfo::get_operatingSystemFamily"},
                      {"get_processorType", "SystemInfo::get_processorType"},
                      {"get_processorFrequency", "SystemInfo::get_processorFrequency"},
                      {"get_processorCount", "SystemInfo::get_processorCount"},
                      {"get_systemMemorySize", "SystemInfo::get_systemMemorySize"},
                      {"get_deviceUniqueIdentifier", "SystemInfo::get_deviceUniqueIdentifier"},
                      {"get_deviceName", "SystemInfo::get_deviceName"},
                      {"get_deviceModel", "SystemInfo::get_deviceModel"},
                      {"get_deviceType", "SystemInfo::get_deviceType"},
                      {"get_supportsAccelerometer", "SystemInfo::get_supportsAccelerometer"},
                      {"get_supportsGyroscope", "SystemInfo::get_supportsGyroscope"},
                      {"get_supportsLocationService", "SystemInfo::get_supportsLocationService"},
                      {"get_supportsVibration", "SystemInfo::get_supportsVibration"},
                      {"get_supportsAudio", "SystemInfo::get_supportsAudio"},
                      {"get_graphicsMemorySize", "SystemInfo::get_graphicsMemorySize"},
                      {"get_graphicsDeviceName", "SystemInfo::get_graphicsDeviceName"},
                      {"get_graphicsDeviceVendor", "SystemInfo::get_graphicsDeviceVendor"},
                      {"get_graphicsDeviceID", "SystemInfo::get_graphicsDeviceID"},
                      {"get_graphicsDeviceVendorID", "SystemInfo::get_graphicsDeviceVendorID"},
                      {"get_graphicsDeviceType", "SystemInfo::get_graphicsDeviceType"},
                      {"get_graphicsUVStartsAtTop", "SystemInfo::get_graphicsUVStartsAtTop"},
                      {"get_graphicsDeviceVersion", "SystemInfo::get_graphicsDeviceVersion"},
                      {"get_graphicsShaderLevel", "SystemInfo::get_graphicsShaderLevel"},
                      {"get_graphicsMultiThreaded", "SystemInfo::get_graphicsMultiThreaded"},
                      {"get_maxTextureSize", "SystemInfo::get_maxTextureSize"},
                      {"get_maxCubemapSize", "SystemInfo::get_maxCubemapSize"},
                      {"get_npotSupport", "SystemInfo::get_npotSupport"},
                      {"get_supportedRenderTargetCount", "SystemInfo::get_supportedRenderTargetCount"},
                      {"get_usesReversedZBuffer", "SystemInfo::get_usesReversedZBuffer"},
                      {"get_copyTextureSupport", "SystemInfo::get_copyTextureSupport"},
                      {"get_supportsShadows", "SystemInfo::get_supportsShadows"},
                      {"get_supportsRawShadowDepthSampling", "SystemInfo::get_supportsRawShadowDepthSampling"},
                      {"get_supportsMotionVectors", "SystemInfo::get_supportsMotionVectors"},
                      {"get_supportsRenderToCubemap", "SystemInfo::get_supportsRenderToCubemap"},
                      {"get_supportsImageEffects", "SystemInfo::get_supportsImageEffects"},
                      {"get_supports3DTextures", "SystemInfo::get_supports3DTextures"},
                      {"get_supports2DArrayTextures", "SystemInfo::get_supports2DArrayTextures"},
                      {"get_supports3DRenderTextures", "SystemInfo::get_supports3DRenderTextures"},
                      {"get_supportsCubemapArrayTextures", "SystemInfo::get_supportsCubemapArrayTextures"},
                      {"get_supportsComputeShaders", "SystemInfo::get_supportsComputeShaders"},
                      {"get_supportsInstancing", "SystemInfo::get_supportsInstancing"},
                      {"get_supportsSparseTextures", "SystemInfo::get_supportsSparseTextures"},
                      {"SupportsRenderTextureFormat", "SystemInfo::SupportsRenderTextureFormat"},
                      {"SupportsTextureFormat", "SystemInfo::SupportsTextureFormat"},
                  });
    ExpectReaches("DazazEngine.Handheld", {
                                              {"PlayFullScreenMovie", "Handheld::INTERNAL_CALL_PlayFullScreenMovie"},
                                          });
    ExpectReaches("DazazEngine.iOS.Device", {
                                                {"SetNoBackupFlag", "Device::SetNoBackupFlag"},
                                            });
}

TEST_F(MemberCallTables, TouchScreenKeyboard)
{
    ExpectReaches("DazazEngine.TouchScreenKeyboard",
                  {
                      {"Open(String,Int32,Boolean,Boolean,Boolean,Boolean,String)",
                       "TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper"},
                      {"Open(String,Int32,Boolean,Boolean,Boolean)",
                       "TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper"},
                      {"Open(String,Int32,Boolean,Boolean)",
                       "TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper"},
                      {"Destroy", "TouchScreenKeyboard::Destroy"},
                      {"get_text", "TouchScreenKeyboard::get_text"},
                      {"set_text", "TouchScreenKeyboard::set_text"},
                      {"set_hideInput", "TouchScreenKeyboard::set_hideInput"},
                      {"get_active", "TouchScreenKeyboard::get_active"},
                      {"set_active", "TouchScreenKeyboard::set_active"},
                      {"get_done", "TouchScreenKeyboard::get_done"},
                      {"get_wasCanceled", "TouchScreenKeyboard::get_wasCanceled"},
                      {"get_canGetSelection", "TouchScreenKeyboard::get_canGetSelection"},
                      {"get_selection", "TouchScreenKeyboard::GetSelectionInternal"},
                      {"Finalize", "TouchScreenKeyboard::Destroy"},
                  });
}

TEST_F(MemberCallTables, LocalNotification)
{
    ExpectReaches("DazazEngine.iOS.LocalNotification",
                  {
                      {"get_fireDate", "LocalNotification::GetFireDate"},
                      {"set_fireDate", "LocalNotification::SetFireDate"},
                      {"get_timeZone", "LocalNotification::get_timeZone"},
                      {"set_timeZone", "LocalNotification::set_timeZone"},
                      {"get_repeatInterval", "LocalNotification::get_repeatInterval"},
                      {"set_repeatInterval", "LocalNotification::set_repeatInterval"},
                      {"get_repeatCalendar", "LocalNotification::get_repeatCalendar"},
                      {"set_repeatCalendar", "LocalNotification::set_repeatCalendar"},
                      {"get_alertBody", "LocalNotification::get_alertBody"},
                      {"set_alertBody", "LocalNotification::set_alertBody"},
                      {"get_alertAction", "LocalNotification::get_alertAction"},
                      {"set_alertAction", "LocalNotification::set_alertAction"},
                      {"get_hasAction", "LocalNotification::get_hasAction"},
                      {"set_hasAction", "LocalNotification::set_hasAction"},
                      {"get_alertLaunchImage", "LocalNotification::get_alertLaunchImage"},
                      {"set_alertLaunchImage", "LocalNotification::set_alertLaunchImage"},
                      {"get_applicationIconBadgeNumber", "LocalNotification::get_applicationIconBadgeNumber"},
                      {"set_applicationIconBadgeNumber", "LocalNotification::set_applicationIconBadgeNumber"},
                      {"get_soundName", "LocalNotification::get_soundName"},
                      {"set_soundName", "LocalNotification::set_soundName"},
                      {"get_defaultSoundName", "LocalNotification::get_defaultSoundName"},
                      {"get_userInfo", "LocalNotification::get_userInfo"},
                      {"set_userInfo", "LocalNotification::set_userInfo"},
                      {"Finalize", "LocalNotification::Destroy"},
                  });
    ExpectReaches("DazazEngine.iOS.RemoteNotification",
                  {
                      {"get_alertBody", "RemoteNotification::get_alertBody"},
                      {"get_hasAction", "RemoteNotification::get_hasAction"},
                      {"get_applicationIconBadgeNumber", "RemoteNotification::get_applicationIconBadgeNumber"},
                      {"get_soundName", "RemoteNotification::get_soundName"},
                      {"get_userInfo", "RemoteNotification::get_userInfo"},
                      {"Finalize", "RemoteNotification::Destroy"},
                  });
}

TEST_F(MemberCallTables, GameCenterPlatform)
{
    ExpectReaches("DazazEngine.SocialPlatforms.GameCenter.GcLeaderboard",
                  {
                      {"Internal_LoadScores", "GcLeaderboard::Internal_LoadScores"},
                      {"Loading", "GcLeaderboard::Loading"},
                      {"Dispose", "GcLeaderboard::Dispose"},
                      {"Finalize", "GcLeaderboard::Dispose"},
                  });
    ExpectReaches(
        "DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform",
        {
            {"Authenticate", "GameCenterPlatform::Internal_Authenticate"},
            {"AuthenticateSuccessOnly", "GameCenterPlatform::Internal_Authenticate"},
            {"ShowSpecificLeaderboardUI", "GameCenterPlatform::Internal_ShowSpecificLeaderboardUI"},
            {"ResetAllAchievements", "GameCenterPlatform::Internal_ResetAllAchievements"},
            {"ShowDefaultAchievementCompletionBanner", "GameCenterPlatform::Internal_ShowDefaultAchievementBanner"},
            {"Internal_Authenticate", "GameCenterPlatform::Internal_Authenticate"},
            {"Internal_Authenticated", "GameCenterPlatform::Internal_Authenticated"},
            {"Internal_UserName", "GameCenterPlatform::Internal_UserName"},
            {"Internal_UserID", "GameCenterPlatform::Internal_UserID"},
            {"Internal_Underage", "GameCenterPlatform::Internal_Underage"},
            {"Internal_UserImage", "GameCenterPlatform::Internal_UserImage"},
            {"Internal_LoadFriends", "GameCenterPlatform::Internal_LoadFriends"},
            {"Internal_LoadAchievementDescriptions", "GameCenterPlatform::Internal_LoadAchievementDescriptions"},
            {"Internal_LoadAchievements", "GameCenterPlatform::Internal_LoadAchievements"},
            {"Internal_ReportProgress", "GameCenterPlatform::Internal_ReportProgress"},
            {"Internal_ReportScore", "GameCenterPlatform::Internal_ReportScore"},
            {"Internal_LoadScores", "GameCenterPlatform::Internal_LoadScores"},
            {"Internal_ShowAchievementsUI", "GameCenterPlatform::Internal_ShowAchievementsUI"},
            {"Internal_ShowLeaderboardUI", "GameCenterPlatform::Internal_ShowLeaderboardUI"},
            {"Internal_LoadUsers", "GameCenterPlatform::Internal_LoadUsers"},
            {"Internal_ResetAllAchievements", "GameCenterPlatform::Internal_ResetAllAchievements"},
            {"Internal_ShowDefaultAchievementBanner", "GameCenterPlatform::Internal_ShowDefaultAchievementBanner"},
            {"Internal_ShowSpecificLeaderboardUI", "GameCenterPlatform::Internal_ShowSpecificLeaderboardUI"},
        });
}

TEST_F(MemberCallTables, OcclusionComponents)
{
    ExpectReaches("DazazEngine.OcclusionArea", {
                                                   {"get_center", "OcclusionArea::INTERNAL_get_center"},
                                                   {"set_center", "OcclusionArea::INTERNAL_set_center"},
                                                   {"get_size", "OcclusionArea::INTERNAL_get_size"},
                                                   {"set_size", "OcclusionArea::INTERNAL_set_size"},
                                               });
    ExpectReaches("DazazEngine.OcclusionPortal", {
                                                     {"get_open", "OcclusionPortal::get_open"},
                                                     {"set_open", "OcclusionPortal::set_open"},
                                                 });
}

TEST_F(MemberCallTables, ParticleEmitter)
{
    ExpectReaches("DazazEngine.ParticleAnimator", {
                                                      {"get_rndForce", "ParticleAnimator::INTERNAL_get_rndForce"},
                                                      {"set_rndForce", "ParticleAnimator::INTERNAL_set_rndForce"},
                                                      {"get_force", "ParticleAnimator::INTERNAL_get_force"},
                                                      {"set_force", "ParticleAnimator::INTERNAL_set_force"},
                                                      {"set_autodestruct", "ParticleAnimator::set_autodestruct"},
                                                  });
    ExpectReaches("DazazEngine.ParticleEmitter",
                  {
                      {"set_emit", "ParticleEmitter::set_emit"},
                      {"get_minSize", "ParticleEmitter::get_minSize"},
                      {"set_minSize", "ParticleEmitter::set_minSize"},
                      {"get_maxSize", "ParticleEmitter::get_maxSize"},
                      {"set_maxSize", "ParticleEmitter::set_maxSize"},
                      {"get_worldVelocity", "ParticleEmitter::INTERNAL_get_worldVelocity"},
                      {"set_worldVelocity", "ParticleEmitter::INTERNAL_set_worldVelocity"},
                      {"get_localVelocity", "ParticleEmitter::INTERNAL_get_localVelocity"},
                      {"set_localVelocity", "ParticleEmitter::INTERNAL_set_localVelocity"},
                      {"get_rndVelocity", "ParticleEmitter::INTERNAL_get_rndVelocity"},
                      {"set_rndVelocity", "ParticleEmitter::INTERNAL_set_rndVelocity"},
                      {"get_particleCount", "ParticleEmitter::get_particleCount"},
                  });
}

TEST_F(MemberCallTables, Font)
{
    ExpectReaches("DazazEngine.Font",
                  {
                      {"GetOSInstalledFontNames", "Font::GetOSInstalledFontNames"},
                      {"CreateDynamicFontFromOSFont(String,Int32)", "Font::Internal_CreateDynamicFont"},
                      {"CreateDynamicFontFromOSFont(String[],Int32)", "Font::Internal_CreateDynamicFont"},
                      {"get_material", "Font::get_material"},
                      {"set_material", "Font::set_material"},
                      {"get_fontNames", "Font::get_fontNames"},
                      {"set_fontNames", "Font::set_fontNames"},
                      {"get_characterInfo", "Font::get_characterInfo"},
                      {"set_characterInfo", "Font::set_characterInfo"},
                      {"get_dynamic", "Font::get_dynamic"},
                      {"get_ascent", "Font::get_ascent"},
                      {"get_lineHeight", "Font::get_lineHeight"},
                      {"get_fontSize", "Font::get_fontSize"},
                      {"HasCharacter", "Font::HasCharacter"},
                      {"RequestCharactersInTexture(String,Int32,FontStyle)", "Font::RequestCharactersInTexture"},
                      {"RequestCharactersInTexture(String,Int32)", "Font::RequestCharactersInTexture"},
                      {"RequestCharactersInTexture(String)", "Font::RequestCharactersInTexture"},
                      {"GetCharacterInfo(Char,CharacterInfo&,Int32,FontStyle)", "Font::GetCharacterInfo"},
                      {"GetCharacterInfo(Char,CharacterInfo&,Int32)", "Font::GetCharacterInfo"},
                      {"GetCharacterInfo(Char,CharacterInfo&)", "Font::GetCharacterInfo"},
                  });
}

TEST_F(MemberCallTables, RectTransform)
{
    ExpectReaches("DazazEngine.RectTransform",
                  {
                      {"get_rect", "RectTransform::INTERNAL_get_rect"},
                      {"get_anchorMin", "RectTransform::INTERNAL_get_anchorMin"},
                      {"set_anchorMin", "RectTransform::INTERNAL_set_anchorMin"},
                      {"get_anchorMax", "RectTransform::INTERNAL_get_anchorMax"},
                      {"set_anchorMax", "RectTransform::INTERNAL_set_anchorMax"},
                      {"get_anchoredPosition", "RectTransform::INTERNAL_get_anchoredPosition"},
                      {"set_anchoredPosition", "RectTransform::INTERNAL_set_anchoredPosition"},
                      {"get_sizeDelta", "RectTransform::INTERNAL_get_sizeDelta"},
                      {"set_sizeDelta", "RectTransform::INTERNAL_set_sizeDelta"},
                      {"get_pivot", "RectTransform::INTERNAL_get_pivot"},
                      {"set_pivot", "RectTransform::INTERNAL_set_pivot"},
                      {"SetInsetAndSizeFromParentEdge", "RectTransform::INTERNAL_get_anchorMin"},
                      {"SetSizeWithCurrentAnchors", "RectTransform::INTERNAL_get_sizeDelta"},
                  });
    ExpectReaches(
        "DazazEngine.RectTransformUtility",
        {
            {"RectangleContainsScreenPoint", "RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint"},
            {"PixelAdjustPoint", "RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint"},
            {"PixelAdjustRect", "RectTransformUtility::INTERNAL_CALL_PixelAdjustRect"},
        });
}

TEST_F(MemberCallTables, TextGenerator)
{
    ExpectReaches("DazazEngine.TextGenerator", {
                                                   {"Dispose", "TextGenerator::Dispose_cpp"},
                                                   {"Finalize", "TextGenerator::Dispose_cpp"},
                                                   {"FillCharacters", "TextGenerator::GetCharactersInternal"},
                                                   {"FillLines", "TextGenerator::GetLinesInternal"},
                                                   {"FillVertices", "TextGenerator::GetVerticesInternal"},
                                                   {"get_verts", "TextGenerator::GetVerticesInternal"},
                                                   {"get_characters", "TextGenerator::GetCharactersInternal"},
                                                   {"get_lines", "TextGenerator::GetLinesInternal"},
                                                   {"get_rectExtents", "TextGenerator::INTERNAL_get_rectExtents"},
                                                   {"get_characterCount", "TextGenerator::get_characterCount"},
                                                   {"get_visibleCharacterCount", "TextGenerator::get_characterCount"},
                                                   {"get_lineCount", "TextGenerator::get_lineCount"},
                                                   {"GetPreferredWidth", "TextGenerator::INTERNAL_get_rectExtents"},
                                                   {"GetPreferredHeight", "TextGenerator::INTERNAL_get_rectExtents"},
                                               });
}

TEST_F(MemberCallTables, TextMesh)
{
    ExpectReaches("DazazEngine.TextMesh", {
                                              {"get_text", "TextMesh::get_text"},
                                              {"set_text", "TextMesh::set_text"},
                                              {"get_font", "TextMesh::get_font"},
                                              {"set_font", "TextMesh::set_font"},
                                              {"get_fontSize", "TextMesh::get_fontSize"},
                                              {"set_fontSize", "TextMesh::set_fontSize"},
                                              {"get_fontStyle", "TextMesh::get_fontStyle"},
                                              {"set_fontStyle", "TextMesh::set_fontStyle"},
                                              {"get_offsetZ", "TextMesh::get_offsetZ"},
                                              {"set_offsetZ", "TextMesh::set_offsetZ"},
                                              {"get_alignment", "TextMesh::get_alignment"},
                                              {"set_alignment", "TextMesh::set_alignment"},
                                              {"get_anchor", "TextMesh::get_anchor"},
                                              {"set_anchor", "TextMesh::set_anchor"},
                                              {"get_characterSize", "TextMesh::get_characterSize"},
                                              {"set_characterSize", "TextMesh::set_characterSize"},
                                              {"get_lineSpacing", "TextMesh::get_lineSpacing"},
                                              {"set_lineSpacing", "TextMesh::set_lineSpacing"},
                                              {"get_tabSize", "TextMesh::get_tabSize"},
                                              {"set_tabSize", "TextMesh::set_tabSize"},
                                              {"get_richText", "TextMesh::get_richText"},
                                              {"set_richText", "TextMesh::set_richText"},
                                              {"get_color", "TextMesh::INTERNAL_get_color"},
                                              {"set_color", "TextMesh::INTERNAL_set_color"},
                                          });
}

TEST_F(MemberCallTables, Canvas)
{
    ExpectReaches("DazazEngine.Canvas",
                  {
                      {"get_renderMode", "Canvas::get_renderMode"},
                      {"set_renderMode", "Canvas::set_renderMode"},
                      {"get_isRootCanvas", "Canvas::get_isRootCanvas"},
                      {"get_worldCamera", "Canvas::get_worldCamera"},
                      {"get_scaleFactor", "Canvas::get_scaleFactor"},
                      {"set_scaleFactor", "Canvas::set_scaleFactor"},
                      {"get_referencePixelsPerUnit", "Canvas::get_referencePixelsPerUnit"},
                      {"set_referencePixelsPerUnit", "Canvas::set_referencePixelsPerUnit"},
                      {"get_pixelPerfect", "Canvas::get_pixelPerfect"},
                      {"get_renderOrder", "Canvas::get_renderOrder"},
                      {"get_overrideSorting", "Canvas::get_overrideSorting"},
                      {"set_overrideSorting", "Canvas::set_overrideSorting"},
                      {"get_sortingOrder", "Canvas::get_sortingOrder"},
                      {"set_sortingOrder", "Canvas::set_sortingOrder"},
                      {"get_targetDisplay", "Canvas::get_targetDisplay"},
                      {"get_sortingLayerID", "Canvas::get_sortingLayerID"},
                      {"set_sortingLayerID", "Canvas::set_sortingLayerID"},
                      {"get_rootCanvas", "Canvas::get_rootCanvas"},
                      {"GetDefaultCanvasMaterial", "Canvas::GetDefaultCanvasMaterial"},
                      {"GetETC1SupportedCanvasMaterial", "Canvas::GetETC1SupportedCanvasMaterial"},
                  });
    ExpectReaches("DazazEngine.CanvasGroup", {
                                                 {"get_alpha", "CanvasGroup::get_alpha"},
                                                 {"set_alpha", "CanvasGroup::set_alpha"},
                                                 {"get_interactable", "CanvasGroup::get_interactable"},
                                                 {"get_blocksRaycasts", "CanvasGroup::get_blocksRaycasts"},
                                                 {"get_ignoreParentGroups", "CanvasGroup::get_ignoreParentGroups"},
                                                 {"IsRaycastLocationValid", "CanvasGroup::get_blocksRaycasts"},
                                             });
    ExpectReaches("DazazEngine.CanvasRenderer",
                  {
                      {"SetColor", "CanvasRenderer::INTERNAL_CALL_SetColor"},
                      {"GetColor", "CanvasRenderer::INTERNAL_CALL_GetColor"},
                      {"EnableRectClipping", "CanvasRenderer::INTERNAL_CALL_EnableRectClipping"},
                      {"DisableRectClipping", "CanvasRenderer::DisableRectClipping"},
                      {"set_hasPopInstruction", "CanvasRenderer::set_hasPopInstruction"},
                      {"get_materialCount", "CanvasRenderer::get_materialCount"},
                      {"set_materialCount", "CanvasRenderer::set_materialCount"},
                      {"set_popMaterialCount", "CanvasRenderer::set_popMaterialCount"},
                      {"get_cull", "CanvasRenderer::get_cull"},
                      {"set_cull", "CanvasRenderer::set_cull"},
                      {"get_absoluteDepth", "CanvasRenderer::get_absoluteDepth"},
                      {"get_hasMoved", "CanvasRenderer::get_hasMoved"},
                      {"SetMaterial(Material,Int32)", "CanvasRenderer::SetMaterial"},
                      {"SetMaterial(Material,Texture)", "CanvasRenderer::get_materialCount"},
                      {"SetPopMaterial", "CanvasRenderer::SetPopMaterial"},
                      {"SetTexture", "CanvasRenderer::SetTexture"},
                      {"SetAlphaTexture", "CanvasRenderer::SetAlphaTexture"},
                      {"SetMesh", "CanvasRenderer::SetMesh"},
                      {"Clear", "CanvasRenderer::Clear"},
                      {"SplitUIVertexStreams", "CanvasRenderer::SplitUIVertexStreamsInternal"},
                      {"CreateUIVertexStream", "CanvasRenderer::CreateUIVertexStreamInternal"},
                  });
}

TEST_F(MemberCallTables, Mesh)
{
    ExpectReaches("DazazEngine.Mesh",
                  {
                      {"get_isReadable", "Mesh::get_isReadable"},
                      {"get_canAccess", "Mesh::get_canAccess"},
                      {"get_vertexCount", "Mesh::get_vertexCount"},
                      {"get_vertices", "Mesh::get_canAccess"},
                      {"set_vertices", "Mesh::get_canAccess"},
                      {"get_normals", "Mesh::get_canAccess"},
                      {"set_normals", "Mesh::get_canAccess"},
                      {"get_tangents", "Mesh::get_canAccess"},
                      {"set_tangents", "Mesh::get_canAccess"},
                      {"get_uv", "Mesh::get_canAccess"},
                      {"set_uv", "Mesh::get_canAccess"},
                      {"get_uv2", "Mesh::get_canAccess"},
                      {"set_uv2", "Mesh::get_canAccess"},
                      {"get_uv3", "Mesh::get_canAccess"},
                      {"set_uv3", "Mesh::get_canAccess"},
                      {"get_uv4", "Mesh::get_canAccess"},
                      {"set_uv4", "Mesh::get_canAccess"},
                      {"get_colors", "Mesh::get_canAccess"},
                      {"set_colors", "Mesh::get_canAccess"},
                      {"get_colors32", "Mesh::get_canAccess"},
                      {"set_colors32", "Mesh::get_canAccess"},
                      {"SetVertices", "Mesh::ExtractArrayFromList"},
                      {"SetNormals", "Mesh::ExtractArrayFromList"},
                      {"SetTangents", "Mesh::ExtractArrayFromList"},
                      {"SetColors(List<Color>)", "Mesh::ExtractArrayFromList"},
                      {"SetColors(List<Color32>)", "Mesh::ExtractArrayFromList"},
                      {"SetUVs(Int32,List<Vector2>)", "Mesh::ExtractArrayFromList"},
                      {"SetUVs(Int32,List<Vector3>)", "Mesh::ExtractArrayFromList"},
                      {"SetUVs(Int32,List<Vector4>)", "Mesh::ExtractArrayFromList"},
                      {"get_triangles", "Mesh::get_canAccess"},
                      {"set_triangles", "Mesh::get_canAccess"},
                      {"GetTriangles(Int32)", "Mesh::get_canAccess"},
                      {"SetTriangles(Int32[],Int32,Boolean)", "Mesh::get_canAccess"},
                      {"SetTriangles(Int32[],Int32)", "Mesh::get_canAccess"},
                      {"SetTriangles(List<Int32>,Int32,Boolean)", "Mesh::get_canAccess"},
                      {"SetTriangles(List<Int32>,Int32)", "Mesh::get_canAccess"},
                      {"GetIndices(Int32)", "Mesh::get_canAccess"},
                      {"SetIndices(Int32[],MeshTopology,Int32,Boolean)", "Mesh::get_canAccess"},
                      {"SetIndices(Int32[],MeshTopology,Int32)", "Mesh::get_canAccess"},
                      {"get_subMeshCount", "Mesh::get_subMeshCount"},
                      {"set_subMeshCount", "Mesh::set_subMeshCount"},
                      {"GetIndexStart", "Mesh::GetIndexStart"},
                      {"GetIndexCount", "Mesh::GetIndexCount"},
                      {"GetTopology", "Mesh::GetTopology"},
                      {"get_bounds", "Mesh::INTERNAL_get_bounds"},
                      {"set_bounds", "Mesh::INTERNAL_set_bounds"},
                      {"RecalculateBounds", "Mesh::RecalculateBounds"},
                      {"RecalculateNormals", "Mesh::RecalculateNormals"},
                      {"RecalculateTangents", "Mesh::RecalculateTangents"},
                      {"Clear(Boolean)", "Mesh::Clear"},
                      {"Clear()", "Mesh::Clear"},
                      {"MarkDynamic", "Mesh::MarkDynamic"},
                      {"UploadMeshData", "Mesh::UploadMeshData"},
                      {"get_boneWeights", "Mesh::get_boneWeights"},
                      {"set_boneWeights", "Mesh::set_boneWeights"},
                      {"get_bindposes", "Mesh::get_bindposes"},
                      {"set_bindposes", "Mesh::set_bindposes"},
                      {"get_blendShapeCount", "Mesh::get_blendShapeCount"},
                      {"ClearBlendShapes", "Mesh::ClearBlendShapes"},
                      {"GetBlendShapeName", "Mesh::GetBlendShapeName"},
                      {"GetBlendShapeIndex", "Mesh::GetBlendShapeIndex"},
                      {"GetBlendShapeFrameCount", "Mesh::GetBlendShapeFrameCount"},
                      {"GetBlendShapeFrameWeight", "Mesh::GetBlendShapeFrameWeight"},
                      {"GetBlendShapeFrameVertices", "Mesh::GetBlendShapeFrameVertices"},
                      {"AddBlendShapeFrame", "Mesh::AddBlendShapeFrame"},
                      {"get_vertexBufferCount", "Mesh::get_vertexBufferCount"},
                      {"GetNativeVertexBufferPtr", "Mesh::INTERNAL_CALL_GetNativeVertexBufferPtr"},
                      {"GetNativeIndexBufferPtr", "Mesh::INTERNAL_CALL_GetNativeIndexBufferPtr"},
                      {"CombineMeshes(CombineInstance[],Boolean,Boolean,Boolean)", "Mesh::CombineMeshes"},
                      {"CombineMeshes(CombineInstance[],Boolean,Boolean)", "Mesh::CombineMeshes"},
                      {"CombineMeshes(CombineInstance[],Boolean)", "Mesh::CombineMeshes"},
                      {"CombineMeshes(CombineInstance[])", "Mesh::CombineMeshes"},
                  });
}

TEST_F(MemberCallTables, Projector)
{
    ExpectReaches("DazazEngine.Projector", {
                                               {"get_nearClipPlane", "Projector::get_nearClipPlane"},
                                               {"set_nearClipPlane", "Projector::set_nearClipPlane"},
                                               {"get_farClipPlane", "Projector::get_farClipPlane"},
                                               {"set_farClipPlane", "Projector::set_farClipPlane"},
                                               {"get_fieldOfView", "Projector::get_fieldOfView"},
                                               {"set_fieldOfView", "Projector::set_fieldOfView"},
                                               {"get_aspectRatio", "Projector::get_aspectRatio"},
                                               {"set_aspectRatio", "Projector::set_aspectRatio"},
                                               {"get_orthographic", "Projector::get_orthographic"},
                                               {"set_orthographic", "Projector::set_orthographic"},
                                               {"get_orthographicSize", "Projector::get_orthographicSize"},
                                               {"set_orthographicSize", "Projector::set_orthographicSize"},
                                               {"get_ignoreLayers", "Projector::get_ignoreLayers"},
                                               {"set_ignoreLayers", "Projector::set_ignoreLayers"},
                                               {"get_material", "Projector::get_material"},
                                               {"set_material", "Projector::set_material"},
                                           });
}

TEST_F(MemberCallTables, LensFlare)
{
    ExpectReaches("DazazEngine.LensFlare", {
                                               {"get_flare", "LensFlare::get_flare"},
                                               {"set_flare", "LensFlare::set_flare"},
                                               {"get_brightness", "LensFlare::get_brightness"},
                                               {"set_brightness", "LensFlare::set_brightness"},
                                               {"get_fadeSpeed", "LensFlare::get_fadeSpeed"},
                                               {"set_fadeSpeed", "LensFlare::set_fadeSpeed"},
                                               {"get_color", "LensFlare::INTERNAL_get_color"},
                                               {"set_color", "LensFlare::INTERNAL_set_color"},
                                           });
}

TEST_F(MemberCallTables, LightProbeGroup)
{
    ExpectReaches("DazazEngine.LightProbeGroup", {
                                                     {"get_probePositions", "LightProbeGroup::get_probePositions"},
                                                     {"set_probePositions", "LightProbeGroup::set_probePositions"},
                                                 });
}

TEST_F(MemberCallTables, LightProbeProxyVolume)
{
    ExpectReaches("DazazEngine.LightProbeProxyVolume",
                  {
                      {"get_boundsGlobal", "LightProbeProxyVolume::INTERNAL_get_boundsGlobal"},
                      {"get_sizeCustom", "LightProbeProxyVolume::INTERNAL_get_sizeCustom"},
                      {"set_sizeCustom", "LightProbeProxyVolume::INTERNAL_set_sizeCustom"},
                      {"get_originCustom", "LightProbeProxyVolume::INTERNAL_get_originCustom"},
                      {"set_originCustom", "LightProbeProxyVolume::INTERNAL_set_originCustom"},
                      {"get_boundingBoxMode", "LightProbeProxyVolume::get_boundingBoxMode"},
                      {"set_boundingBoxMode", "LightProbeProxyVolume::set_boundingBoxMode"},
                      {"get_resolutionMode", "LightProbeProxyVolume::get_resolutionMode"},
                      {"set_resolutionMode", "LightProbeProxyVolume::set_resolutionMode"},
                      {"get_probePositionMode", "LightProbeProxyVolume::get_probePositionMode"},
                      {"set_probePositionMode", "LightProbeProxyVolume::set_probePositionMode"},
                      {"get_refreshMode", "LightProbeProxyVolume::get_refreshMode"},
                      {"set_refreshMode", "LightProbeProxyVolume::set_refreshMode"},
                      {"get_probeDensity", "LightProbeProxyVolume::get_probeDensity"},
                      {"set_probeDensity", "LightProbeProxyVolume::set_probeDensity"},
                      {"get_gridResolutionX", "LightProbeProxyVolume::get_gridResolutionX"},
                      {"set_gridResolutionX", "LightProbeProxyVolume::set_gridResolutionX"},
                      {"get_gridResolutionY", "LightProbeProxyVolume::get_gridResolutionY"},
                      {"set_gridResolutionY", "LightProbeProxyVolume::set_gridResolutionY"},
                      {"get_gridResolutionZ", "LightProbeProxyVolume::get_gridResolutionZ"},
                      {"set_gridResolutionZ", "LightProbeProxyVolume::set_gridResolutionZ"},
                      {"Update", "LightProbeProxyVolume::Update"},
                      {"get_isFeatureSupported", "LightProbeProxyVolume::get_isFeatureSupported"},
                  });
}

TEST_F(MemberCallTables, ReflectionProbe)
{
    ExpectReaches(
        "DazazEngine.ReflectionProbe",
        {
            {"get_hdr", "ReflectionProbe::get_hdr"},
            {"set_hdr", "ReflectionProbe::set_hdr"},
            {"get_size", "ReflectionProbe::INTERNAL_get_size"},
            {"set_size", "ReflectionProbe::INTERNAL_set_size"},
            {"get_center", "ReflectionProbe::INTERNAL_get_center"},
            {"set_center", "ReflectionProbe::INTERNAL_set_center"},
            {"get_nearClipPlane", "ReflectionProbe::get_nearClipPlane"},
            {"set_nearClipPlane", "ReflectionProbe::set_nearClipPlane"},
            {"get_farClipPlane", "ReflectionProbe::get_farClipPlane"},
            {"set_farClipPlane", "ReflectionProbe::set_farClipPlane"},
            {"get_shadowDistance", "ReflectionProbe::get_shadowDistance"},
            {"set_shadowDistance", "ReflectionProbe::set_shadowDistance"},
            {"get_resolution", "ReflectionProbe::get_resolution"},
            {"set_resolution", "ReflectionProbe::set_resolution"},
            {"get_cullingMask", "ReflectionProbe::get_cullingMask"},
            {"set_cullingMask", "ReflectionProbe::set_cullingMask"},
            {"get_clearFlags", "ReflectionProbe::get_clearFlags"},
            {"set_clearFlags", "ReflectionProbe::set_clearFlags"},
            {"get_backgroundColor", "ReflectionProbe::INTERNAL_get_backgroundColor"},
            {"set_backgroundColor", "ReflectionProbe::INTERNAL_set_backgroundColor"},
            {"get_intensity", "ReflectionProbe::get_intensity"},
            {"set_intensity", "ReflectionProbe::set_intensity"},
            {"get_blendDistance", "ReflectionProbe::get_blendDistance"},
            {"set_blendDistance", "ReflectionProbe::set_blendDistance"},
            {"get_boxProjection", "ReflectionProbe::get_boxProjection"},
            {"set_boxProjection", "ReflectionProbe::set_boxProjection"},
            {"get_timeSlicingMode", "ReflectionProbe::get_timeSlicingMode"},
            {"set_timeSlicingMode", "ReflectionProbe::set_timeSlicingMode"},
            {"get_mode", "ReflectionProbe::get_mode"},
            {"set_mode", "ReflectionProbe::set_mode"},
            {"get_refreshMode", "ReflectionProbe::get_refreshMode"},
            {"set_refreshMode", "ReflectionProbe::set_refreshMode"},
            {"get_importance", "ReflectionProbe::get_importance"},
            {"set_importance", "ReflectionProbe::set_importance"},
            {"get_bakedTexture", "ReflectionProbe::get_bakedTexture"},
            {"set_bakedTexture", "ReflectionProbe::set_bakedTexture"},
            {"get_customBakedTexture", "ReflectionProbe::get_customBakedTexture"},
            {"set_customBakedTexture", "ReflectionProbe::set_customBakedTexture"},
            {"get_bounds", "ReflectionProbe::INTERNAL_get_bounds"},
            {"get_texture", "ReflectionProbe::get_texture"},
            {"get_textureHDRDecodeValues", "ReflectionProbe::INTERNAL_get_textureHDRDecodeValues"},
            {"RenderProbe(RenderTexture)", "ReflectionProbe::RenderProbe"},
            {"RenderProbe()", "ReflectionProbe::RenderProbe"},
            {"IsFinishedRendering", "ReflectionProbe::IsFinishedRendering"},
            {"BlendCubemap", "ReflectionProbe::BlendCubemap"},
            {"get_minBakedCubemapResolution", "ReflectionProbe::get_minBakedCubemapResolution"},
            {"get_maxBakedCubemapResolution", "ReflectionProbe::get_maxBakedCubemapResolution"},
            {"get_defaultTexture", "ReflectionProbe::get_defaultTexture"},
            {"get_defaultTextureHDRDecodeValues", "ReflectionProbe::INTERNAL_get_defaultTextureHDRDecodeValues"},
        });
}

TEST_F(MemberCallTables, Animation)
{
    ExpectReaches("DazazEngine.AnimationState",
                  {
                      {"get_enabled", "AnimationState::get_enabled"},
                      {"set_enabled", "AnimationState::set_enabled"},
                      {"get_weight", "AnimationState::get_weight"},
                      {"set_weight", "AnimationState::set_weight"},
                      {"get_wrapMode", "AnimationState::get_wrapMode"},
                      {"set_wrapMode", "AnimationState::set_wrapMode"},
                      {"get_time", "AnimationState::get_time"},
                      {"set_time", "AnimationState::set_time"},
                      {"get_normalizedTime", "AnimationState::get_normalizedTime"},
                      {"set_normalizedTime", "AnimationState::set_normalizedTime"},
                      {"get_speed", "AnimationState::get_speed"},
                      {"set_speed", "AnimationState::set_speed"},
                      {"get_normalizedSpeed", "AnimationState::get_normalizedSpeed"},
                      {"set_normalizedSpeed", "AnimationState::set_normalizedSpeed"},
                      {"get_length", "AnimationState::get_length"},
                      {"get_layer", "AnimationState::get_layer"},
                      {"set_layer", "AnimationState::set_layer"},
                      {"get_clip", "AnimationState::get_clip"},
                      {"AddMixingTransform(Transform,Boolean)", "AnimationState::AddMixingTransform"},
                      {"AddMixingTransform(Transform)", "AnimationState::AddMixingTransform"},
                      {"RemoveMixingTransform", "AnimationState::RemoveMixingTransform"},
                      {"get_name", "AnimationState::get_name"},
                      {"set_name", "AnimationState::set_name"},
                      {"get_blendMode", "AnimationState::get_blendMode"},
                      {"set_blendMode", "AnimationState::set_blendMode"},
                  });
    ExpectReaches("DazazEngine.Animation",
                  {
                      {"get_clip", "Animation::get_clip"},
                      {"set_clip", "Animation::set_clip"},
                      {"get_playAutomatically", "Animation::get_playAutomatically"},
                      {"set_playAutomatically", "Animation::set_playAutomatically"},
                      {"get_wrapMode", "Animation::get_wrapMode"},
                      {"set_wrapMode", "Animation::set_wrapMode"},
                      {"Stop()", "Animation::INTERNAL_CALL_Stop"},
                      {"Stop(String)", "Animation::Internal_StopByName"},
                      {"Rewind()", "Animation::INTERNAL_CALL_Rewind"},
                      {"Rewind(String)", "Animation::Internal_RewindByName"},
                      {"Sample", "Animation::INTERNAL_CALL_Sample"},
                      {"get_isPlaying", "Animation::get_isPlaying"},
                      {"IsPlaying", "Animation::IsPlaying"},
                      {"get_Item", "Animation::GetState"},
                      {"Play()", "Animation::PlayDefaultAnimation"},
                      {"Play(PlayMode)", "Animation::PlayDefaultAnimation"},
                      {"Play(String)", "Animation::Play"},
                      {"Play(String,PlayMode)", "Animation::Play"},
                      {"CrossFade(String)", "Animation::CrossFade"},
                      {"CrossFade(String,Single)", "Animation::CrossFade"},
                      {"CrossFade(String,Single,PlayMode)", "Animation::CrossFade"},
                      {"Blend(String)", "Animation::Blend"},
                      {"Blend(String,Single)", "Animation::Blend"},
                      {"Blend(String,Single,Single)", "Animation::Blend"},
                      {"CrossFadeQueued(String)", "Animation::CrossFadeQueued"},
                      {"CrossFadeQueued(String,Single)", "Animation::CrossFadeQueued"},
                      {"CrossFadeQueued(String,Single,QueueMode)", "Animation::CrossFadeQueued"},
                      {"CrossFadeQueued(String,Single,QueueMode,PlayMode)", "Animation::CrossFadeQueued"},
                      {"PlayQueued(String)", "Animation::PlayQueued"},
                      {"PlayQueued(String,QueueMode)", "Animation::PlayQueued"},
                      {"PlayQueued(String,QueueMode,PlayMode)", "Animation::PlayQueued"},
                      {"AddClip(AnimationClip,String)", "Animation::AddClip"},
                      {"AddClip(AnimationClip,String,Int32,Int32)", "Animation::AddClip"},
                      {"AddClip(AnimationClip,String,Int32,Int32,Boolean)", "Animation::AddClip"},
                      {"RemoveClip(AnimationClip)", "Animation::RemoveClip"},
                      {"RemoveClip(String)", "Animation::RemoveClip2"},
                      {"GetClipCount", "Animation::GetClipCount"},
                      {"SyncLayer", "Animation::INTERNAL_CALL_SyncLayer"},
                      {"GetState", "Animation::GetState"},
                      {"GetStateAtIndex", "Animation::GetStateAtIndex"},
                      {"GetStateCount", "Animation::GetStateCount"},
                      {"GetClip", "Animation::GetState"},
                      {"get_animatePhysics", "Animation::get_animatePhysics"},
                      {"set_animatePhysics", "Animation::set_animatePhysics"},
                      {"get_cullingType", "Animation::get_cullingType"},
                      {"set_cullingType", "Animation::set_cullingType"},
                      {"get_localBounds", "Animation::INTERNAL_get_localBounds"},
                      {"set_localBounds", "Animation::INTERNAL_set_localBounds"},
                  });
}

TEST_F(MemberCallTables, Animator)
{
    ExpectReaches("DazazEngine.Animator",
                  {
                      {"GetCurrentAnimatorStateInfo", "Animator::GetCurrentAnimatorStateInfo"},
                      {"GetNextAnimatorStateInfo", "Animator::GetNextAnimatorStateInfo"},
                      {"IsInTransition", "Animator::IsInTransition"},
                      {"GetCurrentAnimatorClipInfo(Int32)", "Animator::GetCurrentAnimatorClipInfo"},
                      {"GetNextAnimatorClipInfo(Int32)", "Animator::GetNextAnimatorClipInfo"},
                      {"GetCurrentAnimatorClipInfoCount", "Animator::GetCurrentAnimatorClipInfoCount"},
                      {"GetNextAnimatorClipInfoCount", "Animator::GetNextAnimatorClipInfoCount"},
                      {"HasState", "Animator::HasState"},
                      {"Update", "Animator::Update"},
                      {"Rebind", "Animator::Rebind"},
                      {"Play(String,Int32,Single)", "Animator::StringToHash"},
                      {"Play(Int32,Int32,Single)", "Animator::Play"},
                      {"PlayInFixedTime(Int32,Int32,Single)", "Animator::PlayInFixedTime"},
                      {"CrossFade(Int32,Single,Int32,Single)", "Animator::CrossFade"},
                      {"CrossFadeInFixedTime(Int32,Single,Int32,Single)", "Animator::CrossFadeInFixedTime"},
                      {"get_speed", "Animator::get_speed"},
                      {"set_speed", "Animator::set_speed"},
                      {"get_runtimeAnimatorController", "Animator::get_runtimeAnimatorController"},
                      {"set_runtimeAnimatorController", "Animator::set_runtimeAnimatorController"},
                      {"get_applyRootMotion", "Animator::get_applyRootMotion"},
                      {"set_applyRootMotion", "Animator::set_applyRootMotion"},
                      {"get_updateMode", "Animator::get_updateMode"},
                      {"set_updateMode", "Animator::set_updateMode"},
                      {"get_isInitialized", "Animator::get_isInitialized"},
                      {"get_isHuman", "Animator::get_isHuman"},
                      {"get_isOptimizable", "Animator::get_isOptimizable"},
                      {"get_playableGraph", "Animator::InternalGetCurrentGraph"},
                      {"get_cullingMode", "Animator::get_cullingMode"},
                      {"set_cullingMode", "Animator::set_cullingMode"},
                      {"get_hasBoundPlayables", "Animator::get_hasBoundPlayables"},
                      {"get_layerCount", "Animator::get_layerCount"},
                      {"GetLayerName", "Animator::GetLayerName"},
                      {"GetLayerIndex", "Animator::GetLayerIndex"},
                      {"GetLayerWeight", "Animator::GetLayerWeight"},
                      {"SetLayerWeight", "Animator::SetLayerWeight"},
                      {"get_parameterCount", "Animator::get_parameterCount"},
                      {"get_parameters", "Animator::get_parameters"},
                      {"SetTarget", "Animator::SetTarget"},
                      {"StringToHash", "Animator::StringToHash"},
                      {"SetFloat(String,Single)", "Animator::SetFloatString"},
                      {"SetFloat(Int32,Single)", "Animator::SetFloatID"},
                      {"SetFloat(String,Single,Single,Single)", "Animator::SetFloatStringDamp"},
                      {"GetFloat(String)", "Animator::GetFloatString"},
                      {"GetFloat(Int32)", "Animator::GetFloatID"},
                      {"SetBool(String,Boolean)", "Animator::SetBoolString"},
                      {"SetBool(Int32,Boolean)", "Animator::SetBoolID"},
                      {"GetBool(String)", "Animator::GetBoolString"},
                      {"GetBool(Int32)", "Animator::GetBoolID"},
                      {"SetInteger(String,Int32)", "Animator::SetIntegerString"},
                      {"SetInteger(Int32,Int32)", "Animator::SetIntegerID"},
                      {"GetInteger(String)", "Animator::GetIntegerString"},
                      {"GetInteger(Int32)", "Animator::GetIntegerID"},
                      {"SetTrigger(String)", "Animator::SetTriggerString"},
                      {"SetTrigger(Int32)", "Animator::SetTriggerID"},
                      {"ResetTrigger(String)", "Animator::ResetTriggerString"},
                      {"ResetTrigger(Int32)", "Animator::ResetTriggerID"},
                      {"IsParameterControlledByCurve(String)", "Animator::IsParameterControlledByCurveString"},
                      {"Play(String)", "Animator::StringToHash"},
                      {"Play(String,Int32)", "Animator::StringToHash"},
                      {"Play(Int32)", "Animator::Play"},
                      {"Play(Int32,Int32)", "Animator::Play"},
                      {"PlayInFixedTime(String,Int32,Single)", "Animator::StringToHash"},
                      {"PlayInFixedTime(Int32)", "Animator::PlayInFixedTime"},
                      {"PlayInFixedTime(Int32,Int32)", "Animator::PlayInFixedTime"},
                      {"CrossFade(String,Single,Int32,Single)", "Animator::StringToHash"},
                      {"CrossFade(String,Single)", "Animator::StringToHash"},
                      {"CrossFade(Int32,Single)", "Animator::CrossFade"},
                      {"CrossFade(Int32,Single,Int32)", "Animator::CrossFade"},
                      {"CrossFadeInFixedTime(String,Single,Int32,Single)", "Animator::StringToHash"},
                      {"CrossFadeInFixedTime(String,Single)", "Animator::StringToHash"},
                      {"CrossFadeInFixedTime(Int32,Single)", "Animator::CrossFadeInFixedTime"},
                      {"CrossFadeInFixedTime(Int32,Single,Int32)", "Animator::CrossFadeInFixedTime"},
                      {"GetAnimatorTransitionInfo", "Animator::GetAnimatorTransitionInfo"},
                      {"GetParameter", "Animator::get_parameters"},
                      {"get_logWarnings", "Animator::get_logWarnings"},
                      {"set_logWarnings", "Animator::set_logWarnings"},
                      {"CheckIfInIKPassInternal", "Animator::CheckIfInIKPassInternal"},
                      {"SetLookAtWeightInternal", "Animator::SetLookAtWeightInternal"},
                      {"SetLookAtWeight(Single)", "Animator::get_logWarnings"},
                      {"SetLookAtWeight(Single,Single)", "Animator::get_logWarnings"},
                      {"SetLookAtWeight(Single,Single,Single)", "Animator::get_logWarnings"},
                      {"SetLookAtWeight(Single,Single,Single,Single)", "Animator::get_logWarnings"},
                      {"SetLookAtWeight(Single,Single,Single,Single,Single)", "Animator::get_logWarnings"},
                      {"GetAnimatorClipInfoInternal", "Animator::GetAnimatorClipInfoInternal"},
                      {"get_bodyPosition", "Animator::get_logWarnings"},
                      {"set_bodyPosition", "Animator::get_logWarnings"},
                      {"get_bodyRotation", "Animator::get_logWarnings"},
                      {"set_bodyRotation", "Animator::get_logWarnings"},
                      {"GetBodyPositionInternal", "Animator::INTERNAL_CALL_GetBodyPositionInternal"},
                      {"SetBodyPositionInternal", "Animator::INTERNAL_CALL_SetBodyPositionInternal"},
                      {"GetBodyRotationInternal", "Animator::INTERNAL_CALL_GetBodyRotationInternal"},
                      {"SetBodyRotationInternal", "Animator::INTERNAL_CALL_SetBodyRotationInternal"},
                      {"GetIKPosition", "Animator::get_logWarnings"},
                      {"SetIKPosition", "Animator::get_logWarnings"},
                      {"GetIKPositionInternal", "Animator::INTERNAL_CALL_GetIKPositionInternal"},
                      {"SetIKPositionInternal", "Animator::INTERNAL_CALL_SetIKPositionInternal"},
                      {"GetIKRotation", "Animator::get_logWarnings"},
                      {"SetIKRotation", "Animator::get_logWarnings"},
                      {"GetIKRotationInternal", "Animator::INTERNAL_CALL_GetIKRotationInternal"},
                      {"SetIKRotationInternal", "Animator::INTERNAL_CALL_SetIKRotationInternal"},
                      {"GetIKPositionWeight", "Animator::get_logWarnings"},
                      {"SetIKPositionWeight", "Animator::get_logWarnings"},
                      {"GetIKPositionWeightInternal", "Animator::GetIKPositionWeightInternal"},
                      {"SetIKPositionWeightInternal", "Animator::SetIKPositionWeightInternal"},
                      {"GetIKRotationWeight", "Animator::get_logWarnings"},
                      {"SetIKRotationWeight", "Animator::get_logWarnings"},
                      {"GetIKRotationWeightInternal", "Animator::GetIKRotationWeightInternal"},
                      {"SetIKRotationWeightInternal", "Animator::SetIKRotationWeightInternal"},
                      {"GetIKHintPosition", "Animator::get_logWarnings"},
                      {"SetIKHintPosition", "Animator::get_logWarnings"},
                      {"GetIKHintPositionInternal", "Animator::INTERNAL_CALL_GetIKHintPositionInternal"},
                      {"SetIKHintPositionInternal", "Animator::INTERNAL_CALL_SetIKHintPositionInternal"},
                      {"GetIKHintPositionWeight", "Animator::get_logWarnings"},
                      {"SetIKHintPositionWeight", "Animator::get_logWarnings"},
                      {"GetHintWeightPositionInternal", "Animator::GetHintWeightPositionInternal"},
                      {"SetIKHintPositionWeightInternal", "Animator::SetIKHintPositionWeightInternal"},
                      {"SetLookAtPosition", "Animator::get_logWarnings"},
                      {"SetLookAtPositionInternal", "Animator::INTERNAL_CALL_SetLookAtPositionInternal"},
                      {"SetBoneLocalRotation", "Animator::get_logWarnings"},
                      {"SetBoneLocalRotationInternal", "Animator::INTERNAL_CALL_SetBoneLocalRotationInternal"},
                      {"get_deltaPosition", "Animator::INTERNAL_get_deltaPosition"},
                      {"get_deltaRotation", "Animator::INTERNAL_get_deltaRotation"},
                      {"get_velocity", "Animator::INTERNAL_get_velocity"},
                      {"get_angularVelocity", "Animator::INTERNAL_get_angularVelocity"},
                      {"get_rootPosition", "Animator::INTERNAL_get_rootPosition"},
                      {"set_rootPosition", "Animator::INTERNAL_set_rootPosition"},
                      {"get_rootRotation", "Animator::INTERNAL_get_rootRotation"},
                      {"set_rootRotation", "Animator::INTERNAL_set_rootRotation"},
                      {"get_pivotPosition", "Animator::INTERNAL_get_pivotPosition"},
                      {"get_targetPosition", "Animator::INTERNAL_get_targetPosition"},
                      {"get_targetRotation", "Animator::INTERNAL_get_targetRotation"},
                      {"get_hasRootMotion", "Animator::get_hasRootMotion"},
                      {"get_humanScale", "Animator::get_humanScale"},
                      {"get_linearVelocityBlending", "Animator::get_linearVelocityBlending"},
                      {"set_linearVelocityBlending", "Animator::set_linearVelocityBlending"},
                      {"get_hasTransformHierarchy", "Animator::get_hasTransformHierarchy"},
                      {"get_gravityWeight", "Animator::get_gravityWeight"},
                      {"get_stabilizeFeet", "Animator::get_stabilizeFeet"},
                      {"set_stabilizeFeet", "Animator::set_stabilizeFeet"},
                      {"get_feetPivotActive", "Animator::get_feetPivotActive"},
                      {"set_feetPivotActive", "Animator::set_feetPivotActive"},
                      {"get_pivotWeight", "Animator::get_pivotWeight"},
                      {"get_isMatchingTarget", "Animator::get_isMatchingTarget"},
                      {"get_playbackTime", "Animator::get_playbackTime"},
                      {"set_recorderStartTime", "Animator::set_recorderStartTime"},
                      {"set_recorderStopTime", "Animator::set_recorderStopTime"},
                      {"get_recorderMode", "Animator::get_recorderMode"},
                      {"set_playbackTime", "Animator::set_playbackTime"},
                      {"get_recorderStartTime", "Animator::get_recorderStartTime"},
                      {"get_recorderStopTime", "Animator::get_recorderStopTime"},
                      {"StartPlayback", "Animator::StartPlayback"},
                      {"StopPlayback", "Animator::StopPlayback"},
                      {"StartRecording", "Animator::StartRecording"},
                      {"StopRecording", "Animator::StopRecording"},
                      {"ApplyBuiltinRootMotion", "Animator::ApplyBuiltinRootMotion"},
                      {"get_avatar", "Animator::get_avatar"},
                      {"set_avatar", "Animator::set_avatar"},
                      {"get_layersAffectMassCenter", "Animator::get_layersAffectMassCenter"},
                      {"set_layersAffectMassCenter", "Animator::set_layersAffectMassCenter"},
                      {"get_leftFeetBottomHeight", "Animator::get_leftFeetBottomHeight"},
                      {"get_rightFeetBottomHeight", "Animator::get_rightFeetBottomHeight"},
                      {"get_fireEvents", "Animator::get_fireEvents"},
                      {"set_fireEvents", "Animator::set_fireEvents"},
                      {"SetFloat(Int32,Single,Single,Single)", "Animator::SetFloatIDDamp"},
                      {"IsParameterControlledByCurve(Int32)", "Animator::IsParameterControlledByCurveID"},
                      {"GetBoneTransform", "Animator::GetBoneTransformInternal"},
                      {"MatchTarget(Vector3,Quaternion,Int32,MatchTargetWeightMask,Single,Single)",
                       "Animator::INTERNAL_CALL_MatchTarget"},
                      {"MatchTarget(Vector3,Quaternion,Int32,MatchTargetWeightMask,Single)",
                       "Animator::INTERNAL_CALL_MatchTarget"},
                      {"InterruptMatchTarget(Boolean)", "Animator::InterruptMatchTarget"},
                      {"InterruptMatchTarget()", "Animator::InterruptMatchTarget"},
                  });
}

TEST_F(MemberCallTables, PlayableHandle)
{
    ExpectReaches("DazazEngine.Experimental.Director.PlayableHandle",
                  {
                      {"IsValid", "PlayableHandle::INTERNAL_CALL_IsValidInternal"},
                      {"IsValidInternal", "PlayableHandle::INTERNAL_CALL_IsValidInternal"},
                  });
    ExpectReaches("DazazEngine.Experimental.Director.AnimationClipPlayable",
                  {
                      {"get_clip", "AnimationClipPlayable::INTERNAL_CALL_GetAnimationClip"},
                      {"get_speed", "AnimationClipPlayable::INTERNAL_CALL_GetSpeed"},
                      {"set_speed", "AnimationClipPlayable::INTERNAL_CALL_SetSpeed"},
                      {"get_applyFootIK", "AnimationClipPlayable::INTERNAL_CALL_GetApplyFootIK"},
                      {"set_applyFootIK", "AnimationClipPlayable::INTERNAL_CALL_SetApplyFootIK"},
                      {"get_removeStartOffset", "AnimationClipPlayable::INTERNAL_CALL_GetRemoveStartOffset"},
                      {"set_removeStartOffset", "AnimationClipPlayable::INTERNAL_CALL_SetRemoveStartOffset"},
                      {"GetAnimationClip", "AnimationClipPlayable::INTERNAL_CALL_GetAnimationClip"},
                      {"GetSpeed", "AnimationClipPlayable::INTERNAL_CALL_GetSpeed"},
                      {"SetSpeed", "AnimationClipPlayable::INTERNAL_CALL_SetSpeed"},
                      {"GetApplyFootIK", "AnimationClipPlayable::INTERNAL_CALL_GetApplyFootIK"},
                      {"SetApplyFootIK", "AnimationClipPlayable::INTERNAL_CALL_SetApplyFootIK"},
                      {"GetRemoveStartOffset", "AnimationClipPlayable::INTERNAL_CALL_GetRemoveStartOffset"},
                      {"SetRemoveStartOffset", "AnimationClipPlayable::INTERNAL_CALL_SetRemoveStartOffset"},
                  });
    ExpectReaches("DazazEngine.Experimental.Director.AnimationOffsetPlayable",
                  {
                      {"get_position", "AnimationOffsetPlayable::INTERNAL_CALL_GetPosition"},
                      {"set_position", "AnimationOffsetPlayable::INTERNAL_CALL_SetPosition"},
                      {"get_rotation", "AnimationOffsetPlayable::INTERNAL_CALL_GetRotation"},
                      {"set_rotation", "AnimationOffsetPlayable::INTERNAL_CALL_SetRotation"},
                      {"GetPosition", "AnimationOffsetPlayable::INTERNAL_CALL_GetPosition"},
                      {"SetPosition", "AnimationOffsetPlayable::INTERNAL_CALL_SetPosition"},
                      {"GetRotation", "AnimationOffsetPlayable::INTERNAL_CALL_GetRotation"},
                      {"SetRotation", "AnimationOffsetPlayable::INTERNAL_CALL_SetRotation"},
                  });
    ExpectReaches(
        "DazazEngine.Experimental.Director.AnimatorControllerPlayable",
        {
            {"StringToHash", "AnimatorControllerPlayable::StringToHash"},
            {"GetAnimatorController", "AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorControllerInternal"},
            {"get_layerCount", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerCountInternal"},
            {"GetLayerCountInternal", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerCountInternal"},
            {"GetLayerName", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerNameInternal"},
            {"GetLayerNameInternal", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerNameInternal"},
            {"GetLayerIndex", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerIndexInternal"},
            {"GetLayerIndexInternal", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerIndexInternal"},
            {"GetLayerWeight", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerWeightInternal"},
            {"GetLayerWeightInternal", "AnimatorControllerPlayable::INTERNAL_CALL_GetLayerWeightInternal"},
            {"SetLayerWeight", "AnimatorControllerPlayable::INTERNAL_CALL_SetLayerWeightInternal"},
            {"SetLayerWeightInternal", "AnimatorControllerPlayable::INTERNAL_CALL_SetLayerWeightInternal"},
            {"ResolveHash", "AnimatorControllerPlayable::INTERNAL_CALL_ResolveHashInternal"},
            {"ResolveHashInternal", "AnimatorControllerPlayable::INTERNAL_CALL_ResolveHashInternal"},
            {"IsInTransition", "AnimatorControllerPlayable::INTERNAL_CALL_IsInTransitionInternal"},
            {"IsInTransitionInternal", "AnimatorControllerPlayable::INTERNAL_CALL_IsInTransitionInternal"},
            {"HasState", "AnimatorControllerPlayable::INTERNAL_CALL_HasStateInternal"},
            {"HasStateInternal", "AnimatorControllerPlayable::INTERNAL_CALL_HasStateInternal"},
            {"GetCurrentAnimatorStateInfo",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal"},
            {"GetCurrentAnimatorStateInfoInternal",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal"},
            {"GetNextAnimatorStateInfo", "AnimatorControllerPlayable::INTERNAL_CALL_GetNextAnimatorStateInfoInternal"},
            {"GetNextAnimatorStateInfoInternal",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetNextAnimatorStateInfoInternal"},
            {"GetAnimatorTransitionInfo",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorTransitionInfoInternal"},
            {"GetAnimatorTransitionInfoInternal",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorTransitionInfoInternal"},
            {"GetCurrentAnimatorClipInfo(Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal"},
            {"GetCurrentAnimatorClipInfoInternal",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal"},
            {"GetNextAnimatorClipInfo(Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetNextAnimatorClipInfoInternal"},
            {"GetNextAnimatorClipInfoInternal",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetNextAnimatorClipInfoInternal"},
            {"GetCurrentAnimatorClipInfoCount",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoCountInternal"},
            {"GetNextAnimatorClipInfoCount",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoCountInternal"},
            {"GetAnimatorClipInfoCountInternal",
             "AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoCountInternal"},
            {"get_parameterCount", "AnimatorControllerPlayable::INTERNAL_CALL_GetParameterCountInternal"},
            {"GetParameterCountInternal", "AnimatorControllerPlayable::INTERNAL_CALL_GetParameterCountInternal"},
            {"GetParametersArrayInternal", "AnimatorControllerPlayable::INTERNAL_CALL_GetParametersArrayInternal"},
            {"GetParameter", "AnimatorControllerPlayable::INTERNAL_CALL_GetParametersArrayInternal"},
            {"GetFloat(String)", "AnimatorControllerPlayable::INTERNAL_CALL_GetFloatString"},
            {"GetFloat(Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_GetFloatID"},
            {"SetFloat(String,Single)", "AnimatorControllerPlayable::INTERNAL_CALL_SetFloatString"},
            {"SetFloat(Int32,Single)", "AnimatorControllerPlayable::INTERNAL_CALL_SetFloatID"},
            {"GetBool(String)", "AnimatorControllerPlayable::INTERNAL_CALL_GetBoolString"},
            {"GetBool(Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_GetBoolID"},
            {"SetBool(String,Boolean)", "AnimatorControllerPlayable::INTERNAL_CALL_SetBoolString"},
            {"SetBool(Int32,Boolean)", "AnimatorControllerPlayable::INTERNAL_CALL_SetBoolID"},
            {"GetInteger(String)", "AnimatorControllerPlayable::INTERNAL_CALL_GetIntegerString"},
            {"GetInteger(Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_GetIntegerID"},
            {"SetInteger(String,Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_SetIntegerString"},
            {"SetInteger(Int32,Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_SetIntegerID"},
            {"SetTrigger(String)", "AnimatorControllerPlayable::INTERNAL_CALL_SetTriggerString"},
            {"SetTrigger(Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_SetTriggerID"},
            {"ResetTrigger(String)", "AnimatorControllerPlayable::INTERNAL_CALL_ResetTriggerString"},
            {"ResetTrigger(Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_ResetTriggerID"},
            {"IsParameterControlledByCurve(String)",
             "AnimatorControllerPlayable::INTERNAL_CALL_IsParameterControlledByCurveString"},
            {"IsParameterControlledByCurve(Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_IsParameterControlledByCurveID"},
            {"GetFloatString", "AnimatorControllerPlayable::INTERNAL_CALL_GetFloatString"},
            {"GetFloatID", "AnimatorControllerPlayable::INTERNAL_CALL_GetFloatID"},
            {"SetFloatString", "AnimatorControllerPlayable::INTERNAL_CALL_SetFloatString"},
            {"SetFloatID", "AnimatorControllerPlayable::INTERNAL_CALL_SetFloatID"},
            {"GetBoolString", "AnimatorControllerPlayable::INTERNAL_CALL_GetBoolString"},
            {"GetBoolID", "AnimatorControllerPlayable::INTERNAL_CALL_GetBoolID"},
            {"SetBoolString", "AnimatorControllerPlayable::INTERNAL_CALL_SetBoolString"},
            {"SetBoolID", "AnimatorControllerPlayable::INTERNAL_CALL_SetBoolID"},
            {"GetIntegerString", "AnimatorControllerPlayable::INTERNAL_CALL_GetIntegerString"},
            {"GetIntegerID", "AnimatorControllerPlayable::INTERNAL_CALL_GetIntegerID"},
            {"SetIntegerString", "AnimatorControllerPlayable::INTERNAL_CALL_SetIntegerString"},
            {"SetIntegerID", "AnimatorControllerPlayable::INTERNAL_CALL_SetIntegerID"},
            {"SetTriggerString", "AnimatorControllerPlayable::INTERNAL_CALL_SetTriggerString"},
            {"SetTriggerID", "AnimatorControllerPlayable::INTERNAL_CALL_SetTriggerID"},
            {"ResetTriggerString", "AnimatorControllerPlayable::INTERNAL_CALL_ResetTriggerString"},
            {"ResetTriggerID", "AnimatorControllerPlayable::INTERNAL_CALL_ResetTriggerID"},
            {"IsParameterControlledByCurveString",
             "AnimatorControllerPlayable::INTERNAL_CALL_IsParameterControlledByCurveString"},
            {"IsParameterControlledByCurveID",
             "AnimatorControllerPlayable::INTERNAL_CALL_IsParameterControlledByCurveID"},
            {"CrossFadeInFixedTime(String,Single,Int32,Single)", "AnimatorControllerPlayable::StringToHash"},
            {"CrossFadeInFixedTime(Int32,Single,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInFixedTimeInternal"},
            {"CrossFade(String,Single,Int32,Single)", "AnimatorControllerPlayable::StringToHash"},
            {"CrossFade(Int32,Single,Int32,Single)", "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInternal"},
            {"PlayInFixedTime(String,Int32,Single)", "AnimatorControllerPlayable::StringToHash"},
            {"PlayInFixedTime(Int32,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_PlayInFixedTimeInternal"},
            {"Play(String,Int32,Single)", "AnimatorControllerPlayable::StringToHash"},
            {"Play(Int32,Int32,Single)", "AnimatorControllerPlayable::INTERNAL_CALL_PlayInternal"},
            {"CrossFadeInFixedTimeInternal(PlayableHandle&,Int32,Single,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInFixedTimeInternal"},
            {"CrossFadeInternal(PlayableHandle&,Int32,Single,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInternal"},
            {"PlayInFixedTimeInternal(PlayableHandle&,Int32,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_PlayInFixedTimeInternal"},
            {"PlayInternal(PlayableHandle&,Int32,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_PlayInternal"},
            {"CrossFadeInFixedTime(String,Single)", "AnimatorControllerPlayable::StringToHash"},
            {"CrossFadeInFixedTime(String,Single,Int32)", "AnimatorControllerPlayable::StringToHash"},
            {"CrossFadeInFixedTime(Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInFixedTimeInternal"},
            {"CrossFadeInFixedTime(Int32,Single,Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInFixedTimeInternal"},
            {"CrossFade(String,Single)", "AnimatorControllerPlayable::StringToHash"},
            {"CrossFade(String,Single,Int32)", "AnimatorControllerPlayable::StringToHash"},
            {"CrossFade(Int32,Single)", "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInternal"},
            {"CrossFade(Int32,Single,Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInternal"},
            {"PlayInFixedTime(String)", "AnimatorControllerPlayable::StringToHash"},
            {"PlayInFixedTime(String,Int32)", "AnimatorControllerPlayable::StringToHash"},
            {"PlayInFixedTime(Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_PlayInFixedTimeInternal"},
            {"PlayInFixedTime(Int32,Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_PlayInFixedTimeInternal"},
            {"Play(String)", "AnimatorControllerPlayable::StringToHash"},
            {"Play(String,Int32)", "AnimatorControllerPlayable::StringToHash"},
            {"Play(Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_PlayInternal"},
            {"Play(Int32,Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_PlayInternal"},
            {"CrossFadeInFixedTimeInternal(PlayableHandle&,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInFixedTimeInternal"},
            {"CrossFadeInFixedTimeInternal(PlayableHandle&,Int32,Single,Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInFixedTimeInternal"},
            {"CrossFadeInternal(PlayableHandle&,Int32,Single)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInternal"},
            {"CrossFadeInternal(PlayableHandle&,Int32,Single,Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInternal"},
            {"PlayInFixedTimeInternal(PlayableHandle&,Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_PlayInFixedTimeInternal"},
            {"PlayInFixedTimeInternal(PlayableHandle&,Int32,Int32)",
             "AnimatorControllerPlayable::INTERNAL_CALL_PlayInFixedTimeInternal"},
            {"PlayInternal(PlayableHandle&,Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_PlayInternal"},
            {"PlayInternal(PlayableHandle&,Int32,Int32)", "AnimatorControllerPlayable::INTERNAL_CALL_PlayInternal"},
        });
}

TEST_F(MemberCallTables, LightProbes)
{
    ExpectReaches("DazazEngine.LightProbes",
                  {
                      {"GetInterpolatedProbe", "LightProbes::INTERNAL_CALL_GetInterpolatedProbe"},
                      {"get_positions", "LightProbes::get_positions"},
                      {"get_bakedProbes", "LightProbes::get_bakedProbes"},
                      {"set_bakedProbes", "LightProbes::set_bakedProbes"},
                      {"get_count", "LightProbes::get_count"},
                      {"get_cellCount", "LightProbes::get_cellCount"},
                  });
}

TEST_F(MemberCallTables, LightmapSettings)
{
    ExpectReaches("DazazEngine.LightmapSettings", {
                                                      {"get_lightmaps", "LightmapSettings::get_lightmaps"},
                                                      {"set_lightmaps", "LightmapSettings::set_lightmaps"},
                                                      {"get_lightmapsMode", "LightmapSettings::get_lightmapsMode"},
                                                      {"set_lightmapsMode", "LightmapSettings::set_lightmapsMode"},
                                                      {"get_lightProbes", "LightmapSettings::get_lightProbes"},
                                                      {"set_lightProbes", "LightmapSettings::set_lightProbes"},
                                                  });
}

TEST_F(MemberCallTables, AudioSource)
{
    ExpectReaches("DazazEngine.AudioSource",
                  {
                      {"get_volume", "AudioSource::get_volume"},
                      {"set_volume", "AudioSource::set_volume"},
                      {"get_pitch", "AudioSource::get_pitch"},
                      {"set_pitch", "AudioSource::set_pitch"},
                      {"Play()", "AudioSource::Play"},
                      {"Stop", "AudioSource::Stop"},
                      {"get_isPlaying", "AudioSource::get_isPlaying"},
                      {"get_time", "AudioSource::get_time"},
                      {"set_time", "AudioSource::set_time"},
                      {"get_timeSamples", "AudioSource::get_timeSamples"},
                      {"set_timeSamples", "AudioSource::set_timeSamples"},
                      {"get_clip", "AudioSource::get_clip"},
                      {"set_clip", "AudioSource::set_clip"},
                      {"get_outputAudioMixerGroup", "AudioSource::get_outputAudioMixerGroup"},
                      {"set_outputAudioMixerGroup", "AudioSource::set_outputAudioMixerGroup"},
                      {"Play(UInt64)", "AudioSource::Play"},
                      {"PlayDelayed", "AudioSource::PlayDelayed"},
                      {"PlayScheduled", "AudioSource::PlayScheduled"},
                      {"SetScheduledStartTime", "AudioSource::SetScheduledStartTime"},
                      {"SetScheduledEndTime", "AudioSource::SetScheduledEndTime"},
                      {"Pause", "AudioSource::INTERNAL_CALL_Pause"},
                      {"UnPause", "AudioSource::INTERNAL_CALL_UnPause"},
                      {"get_isVirtual", "AudioSource::get_isVirtual"},
                      {"PlayOneShot(AudioClip)", "AudioSource::PlayOneShot"},
                      {"PlayOneShot(AudioClip,Single)", "AudioSource::PlayOneShot"},
                      {"get_loop", "AudioSource::get_loop"},
                      {"set_loop", "AudioSource::set_loop"},
                      {"get_ignoreListenerVolume", "AudioSource::get_ignoreListenerVolume"},
                      {"set_ignoreListenerVolume", "AudioSource::set_ignoreListenerVolume"},
                      {"get_playOnAwake", "AudioSource::get_playOnAwake"},
                      {"set_playOnAwake", "AudioSource::set_playOnAwake"},
                      {"get_ignoreListenerPause", "AudioSource::get_ignoreListenerPause"},
                      {"set_ignoreListenerPause", "AudioSource::set_ignoreListenerPause"},
                      {"get_velocityUpdateMode", "AudioSource::get_velocityUpdateMode"},
                      {"set_velocityUpdateMode", "AudioSource::set_velocityUpdateMode"},
                      {"get_panStereo", "AudioSource::get_panStereo"},
                      {"set_panStereo", "AudioSource::set_panStereo"},
                      {"get_spatialBlend", "AudioSource::get_spatialBlend"},
                      {"set_spatialBlend", "AudioSource::set_spatialBlend"},
                      {"get_spatialize", "AudioSource::get_spatialize"},
                      {"set_spatialize", "AudioSource::set_spatialize"},
                      {"get_spatializePostEffects", "AudioSource::get_spatializePostEffects"},
                      {"set_spatializePostEffects", "AudioSource::set_spatializePostEffects"},
                      {"SetCustomCurve", "AudioSource::SetCustomCurve"},
                      {"GetCustomCurve", "AudioSource::GetCustomCurve"},
                      {"get_reverbZoneMix", "AudioSource::get_reverbZoneMix"},
                      {"set_reverbZoneMix", "AudioSource::set_reverbZoneMix"},
                      {"get_bypassEffects", "AudioSource::get_bypassEffects"},
                      {"set_bypassEffects", "AudioSource::set_bypassEffects"},
                      {"get_bypassListenerEffects", "AudioSource::get_bypassListenerEffects"},
                      {"set_bypassListenerEffects", "AudioSource::set_bypassListenerEffects"},
                      {"get_bypassReverbZones", "AudioSource::get_bypassReverbZones"},
                      {"set_bypassReverbZones", "AudioSource::set_bypassReverbZones"},
                      {"get_dopplerLevel", "AudioSource::get_dopplerLevel"},
                      {"set_dopplerLevel", "AudioSource::set_dopplerLevel"},
                      {"get_spread", "AudioSource::get_spread"},
                      {"set_spread", "AudioSource::set_spread"},
                      {"get_priority", "AudioSource::get_priority"},
                      {"set_priority", "AudioSource::set_priority"},
                      {"get_mute", "AudioSource::get_mute"},
                      {"set_mute", "AudioSource::set_mute"},
                      {"get_minDistance", "AudioSource::get_minDistance"},
                      {"set_minDistance", "AudioSource::set_minDistance"},
                      {"get_maxDistance", "AudioSource::get_maxDistance"},
                      {"set_maxDistance", "AudioSource::set_maxDistance"},
                      {"get_rolloffMode", "AudioSource::get_rolloffMode"},
                      {"set_rolloffMode", "AudioSource::set_rolloffMode"},
                      {"GetOutputData", "AudioSource::GetOutputDataHelper"},
                      {"GetSpectrumData", "AudioSource::GetSpectrumDataHelper"},
                      {"SetSpatializerFloat", "AudioSource::SetSpatializerFloat"},
                      {"GetSpatializerFloat", "AudioSource::GetSpatializerFloat"},
                  });
}

TEST_F(MemberCallTables, Light)
{
    ExpectReaches("DazazEngine.Light", {
                                           {"get_color", "Light::INTERNAL_get_color"},
                                           {"set_color", "Light::INTERNAL_set_color"},
                                           {"get_commandBufferCount", "Light::get_commandBufferCount"},
                                           {"AddCommandBuffer(Int32,CommandBuffer,Int32)", "Light::AddCommandBuffer"},
                                           {"AddCommandBuffer(Int32,CommandBuffer)", "Light::AddCommandBuffer"},
                                           {"RemoveCommandBuffer", "Light::RemoveCommandBuffer"},
                                           {"RemoveCommandBuffers", "Light::RemoveCommandBuffers"},
                                           {"RemoveAllCommandBuffers", "Light::RemoveAllCommandBuffers"},
                                           {"GetCommandBuffers", "Light::GetCommandBuffers"},
                                           {"get_isBaked", "Light::get_isBaked"},
                                           {"GetLights", "Light::GetLights"},
                                           {"get_type", "Light::get_type"},
                                           {"set_type", "Light::set_type"},
                                           {"get_colorTemperature", "Light::get_colorTemperature"},
                                           {"set_colorTemperature", "Light::set_colorTemperature"},
                                           {"get_intensity", "Light::get_intensity"},
                                           {"set_intensity", "Light::set_intensity"},
                                           {"get_bounceIntensity", "Light::get_bounceIntensity"},
                                           {"set_bounceIntensity", "Light::set_bounceIntensity"},
                                           {"get_shadows", "Light::get_shadows"},
                                           {"set_shadows", "Light::set_shadows"},
                                           {"get_shadowStrength", "Light::get_shadowStrength"},
                                           {"set_shadowStrength", "Light::set_shadowStrength"},
                                           {"get_shadowResolution", "Light::get_shadowResolution"},
                                           {"set_shadowResolution", "Light::set_shadowResolution"},
                                           {"get_shadowCustomResolution", "Light::get_shadowCustomResolution"},
                                           {"set_shadowCustomResolution", "Light::set_shadowCustomResolution"},
                                           {"get_shadowBias", "Light::get_shadowBias"},
                                           {"set_shadowBias", "Light::set_shadowBias"},
                                           {"get_shadowNormalBias", "Light::get_shadowNormalBias"},
                                           {"set_shadowNormalBias", "Light::set_shadowNormalBias"},
                                           {"get_shadowNearPlane", "Light::get_shadowNearPlane"},
                                           {"set_shadowNearPlane", "Light::set_shadowNearPlane"},
                                           {"get_range", "Light::get_range"},
                                           {"set_range", "Light::set_range"},
                                           {"get_spotAngle", "Light::get_spotAngle"},
                                           {"get_cookieSize", "Light::get_cookieSize"},
                                           {"set_cookieSize", "Light::set_cookieSize"},
                                           {"get_cookie", "Light::get_cookie"},
                                           {"set_cookie", "Light::set_cookie"},
                                           {"get_flare", "Light::get_flare"},
                                           {"set_flare", "Light::set_flare"},
                                           {"get_renderMode", "Light::get_renderMode"},
                                           {"set_renderMode", "Light::set_renderMode"},
                                           {"get_alreadyLightmapped", "Light::get_alreadyLightmapped"},
                                           {"set_alreadyLightmapped", "Light::set_alreadyLightmapped"},
                                           {"get_cullingMask", "Light::get_cullingMask"},
                                           {"set_cullingMask", "Light::set_cullingMask"},
                                       });
}

TEST_F(MemberCallTables, ParticleSystem)
{
    ExpectReaches("DazazEngine.ParticleSystem",
                  {
                      {"get_startDelay", "ParticleSystem::get_startDelay"},
                      {"get_isPlaying", "ParticleSystem::get_isPlaying"},
                      {"get_isEmitting", "ParticleSystem::get_isEmitting"},
                      {"get_isStopped", "ParticleSystem::get_isStopped"},
                      {"get_isPaused", "ParticleSystem::get_isPaused"},
                      {"get_time", "ParticleSystem::get_time"},
                      {"set_time", "ParticleSystem::set_time"},
                      {"get_particleCount", "ParticleSystem::get_particleCount"},
                      {"get_randomSeed", "ParticleSystem::get_randomSeed"},
                      {"set_randomSeed", "ParticleSystem::set_randomSeed"},
                      {"get_useAutoRandomSeed", "ParticleSystem::get_useAutoRandomSeed"},
                      {"set_useAutoRandomSeed", "ParticleSystem::set_useAutoRandomSeed"},
                      {"set_playbackSpeed", "ParticleSystem::set_playbackSpeed"},
                      {"SetParticles(Particle[],Int32)", "ParticleSystem::SetParticles"},
                      {"SetParticles(Particle[])", "ParticleSystem::SetParticles"},
                      {"GetParticles", "ParticleSystem::GetParticles"},
                      {"Emit(Int32)", "ParticleSystem::INTERNAL_CALL_Emit"},
                      {"Emit(EmitParams,Int32)", "ParticleSystem::Internal_Emit"},
                      {"SetCustomParticleData", "ParticleSystem::SetCustomParticleDataInternal"},
                      {"GetCustomParticleData", "ParticleSystem::GetCustomParticleDataInternal"},
                      {"Play(Boolean)", "ParticleSystem::Internal_Play"},
                      {"Play()", "ParticleSystem::Internal_Play"},
                      {"Stop(Boolean,ParticleSystemStopBehavior)", "ParticleSystem::Internal_Stop"},
                      {"Stop(Boolean)", "ParticleSystem::Internal_Stop"},
                      {"Stop()", "ParticleSystem::Internal_Stop"},
                      {"Pause(Boolean)", "ParticleSystem::Internal_Pause"},
                      {"Pause()", "ParticleSystem::Internal_Pause"},
                      {"Clear(Boolean)", "ParticleSystem::Internal_Clear"},
                      {"Clear()", "ParticleSystem::Internal_Clear"},
                      {"IsAlive(Boolean)", "ParticleSystem::Internal_IsAlive"},
                      {"IsAlive()", "ParticleSystem::Internal_IsAlive"},
                      {"Simulate(Single,Boolean,Boolean,Boolean)", "ParticleSystem::Internal_Simulate"},
                      {"Simulate(Single,Boolean,Boolean)", "ParticleSystem::Internal_Simulate"},
                      {"Simulate(Single,Boolean)", "ParticleSystem::Internal_Simulate"},
                      {"Simulate(Single)", "ParticleSystem::Internal_Simulate"},
                      {"Internal_Play", "ParticleSystem::Internal_Play"},
                      {"Internal_Pause", "ParticleSystem::Internal_Pause"},
                      {"Internal_Clear", "ParticleSystem::Internal_Clear"},
                      {"Internal_IsAlive", "ParticleSystem::Internal_IsAlive"},
                      {"GetSafeTriggerParticlesSize(ParticleSystem,Int32)",
                       "ParticleSystemExtensionsImpl::GetSafeTriggerParticlesSize"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+Particle",
                  {
                      {"GetCurrentSize", "Particle::GetCurrentSize"},
                      {"GetCurrentSize3D(ParticleSystem)", "Particle::INTERNAL_CALL_GetCurrentSize3D"},
                      {"GetCurrentColor(ParticleSystem)", "Particle::INTERNAL_CALL_GetCurrentColor"},
                      {"GetCurrentSize3D(ParticleSystem,Particle&)", "Particle::INTERNAL_CALL_GetCurrentSize3D"},
                      {"GetCurrentColor(ParticleSystem,Particle&)", "Particle::INTERNAL_CALL_GetCurrentColor"},
                  });
    ExpectReaches("DazazEngine.ParticleCollisionEvent",
                  {
                      {"get_colliderComponent", "ParticleCollisionEvent::InstanceIDToColliderComponent"},
                      {"InstanceIDToColliderComponent", "ParticleCollisionEvent::InstanceIDToColliderComponent"},
                  });
    ExpectReaches("DazazEngine.ParticleSystemExtensionsImpl",
                  {
                      {"GetSafeCollisionEventSize", "ParticleSystemExtensionsImpl::GetSafeCollisionEventSize"},
                      {"GetCollisionEvents", "ParticleSystemExtensionsImpl::GetCollisionEvents"},
                      {"GetSafeTriggerParticlesSize", "ParticleSystemExtensionsImpl::GetSafeTriggerParticlesSize"},
                      {"GetTriggerParticles", "ParticleSystemExtensionsImpl::GetTriggerParticles"},
                      {"SetTriggerParticles", "ParticleSystemExtensionsImpl::SetTriggerParticles"},
                  });
}

TEST_F(MemberCallTables, ParticleSystemMainModule)
{
    ExpectReaches("DazazEngine.ParticleSystem+MainModule",
                  {
                      {"get_duration", "MainModule::GetDuration"},
                      {"set_duration", "MainModule::SetDuration"},
                      {"get_loop", "MainModule::GetLoop"},
                      {"set_loop", "MainModule::SetLoop"},
                      {"get_prewarm", "MainModule::GetPrewarm"},
                      {"set_prewarm", "MainModule::SetPrewarm"},
                      {"get_startDelay", "MainModule::GetStartDelay"},
                      {"set_startDelay", "MainModule::SetStartDelay"},
                      {"get_startDelayMultiplier", "MainModule::GetStartDelayMultiplier"},
                      {"set_startDelayMultiplier", "MainModule::SetStartDelayMultiplier"},
                      {"get_startLifetime", "MainModule::GetStartLifetime"},
                      {"set_startLifetime", "MainModule::SetStartLifetime"},
                      {"get_startLifetimeMultiplier", "MainModule::GetStartLifetimeMultiplier"},
                      {"set_startLifetimeMultiplier", "MainModule::SetStartLifetimeMultiplier"},
                      {"get_startSpeed", "MainModule::GetStartSpeed"},
                      {"set_startSpeed", "MainModule::SetStartSpeed"},
                      {"get_startSpeedMultiplier", "MainModule::GetStartSpeedMultiplier"},
                      {"set_startSpeedMultiplier", "MainModule::SetStartSpeedMultiplier"},
                      {"get_startSize3D", "MainModule::GetStartSize3D"},
                      {"set_startSize3D", "MainModule::SetStartSize3D"},
                      {"get_startSize", "MainModule::GetStartSizeX"},
                      {"set_startSize", "MainModule::SetStartSizeX"},
                      {"get_startSizeMultiplier", "MainModule::GetStartSizeXMultiplier"},
                      {"set_startSizeMultiplier", "MainModule::SetStartSizeXMultiplier"},
                      {"get_startSizeX", "MainModule::GetStartSizeX"},
                      {"set_startSizeX", "MainModule::SetStartSizeX"},
                      {"get_startSizeXMultiplier", "MainModule::GetStartSizeXMultiplier"},
                      {"set_startSizeXMultiplier", "MainModule::SetStartSizeXMultiplier"},
                      {"get_startSizeY", "MainModule::GetStartSizeY"},
                      {"set_startSizeY", "MainModule::SetStartSizeY"},
                      {"get_startSizeYMultiplier", "MainModule::GetStartSizeYMultiplier"},
                      {"set_startSizeYMultiplier", "MainModule::SetStartSizeYMultiplier"},
                      {"get_startSizeZ", "MainModule::GetStartSizeZ"},
                      {"set_startSizeZ", "MainModule::SetStartSizeZ"},
                      {"get_startSizeZMultiplier", "MainModule::GetStartSizeZMultiplier"},
                      {"set_startSizeZMultiplier", "MainModule::SetStartSizeZMultiplier"},
                      {"get_startRotation3D", "MainModule::GetStartRotation3D"},
                      {"set_startRotation3D", "MainModule::SetStartRotation3D"},
                      {"get_startRotation", "MainModule::GetStartRotationZ"},
                      {"set_startRotation", "MainModule::SetStartRotationZ"},
                      {"get_startRotationMultiplier", "MainModule::GetStartRotationZMultiplier"},
                      {"set_startRotationMultiplier", "MainModule::SetStartRotationZMultiplier"},
                      {"get_startRotationX", "MainModule::GetStartRotationX"},
                      {"set_startRotationX", "MainModule::SetStartRotationX"},
                      {"get_startRotationXMultiplier", "MainModule::GetStartRotationXMultiplier"},
                      {"set_startRotationXMultiplier", "MainModule::SetStartRotationXMultiplier"},
                      {"get_startRotationY", "MainModule::GetStartRotationY"},
                      {"set_startRotationY", "MainModule::SetStartRotationY"},
                      {"get_startRotationYMultiplier", "MainModule::GetStartRotationYMultiplier"},
                      {"set_startRotationYMultiplier", "MainModule::SetStartRotationYMultiplier"},
                      {"get_startRotationZ", "MainModule::GetStartRotationZ"},
                      {"set_startRotationZ", "MainModule::SetStartRotationZ"},
                      {"get_startRotationZMultiplier", "MainModule::GetStartRotationZMultiplier"},
                      {"set_startRotationZMultiplier", "MainModule::SetStartRotationZMultiplier"},
                      {"get_randomizeRotationDirection", "MainModule::GetRandomizeRotationDirection"},
                      {"set_randomizeRotationDirection", "MainModule::SetRandomizeRotationDirection"},
                      {"get_startColor", "MainModule::GetStartColor"},
                      {"set_startColor", "MainModule::SetStartColor"},
                      {"get_gravityModifier", "MainModule::GetGravityModifier"},
                      {"set_gravityModifier", "MainModule::SetGravityModifier"},
                      {"get_gravityModifierMultiplier", "MainModule::GetGravityModifierMultiplier"},
                      {"set_gravityModifierMultiplier", "MainModule::SetGravityModifierMultiplier"},
                      {"get_simulationSpace", "MainModule::GetSimulationSpace"},
                      {"set_simulationSpace", "MainModule::SetSimulationSpace"},
                      {"get_customSimulationSpace", "MainModule::GetCustomSimulationSpace"},
                      {"set_customSimulationSpace", "MainModule::SetCustomSimulationSpace"},
                      {"get_simulationSpeed", "MainModule::GetSimulationSpeed"},
                      {"set_simulationSpeed", "MainModule::SetSimulationSpeed"},
                      {"get_scalingMode", "MainModule::GetScalingMode"},
                      {"set_scalingMode", "MainModule::SetScalingMode"},
                      {"get_playOnAwake", "MainModule::GetPlayOnAwake"},
                      {"set_playOnAwake", "MainModule::SetPlayOnAwake"},
                      {"get_maxParticles", "MainModule::GetMaxParticles"},
                      {"set_maxParticles", "MainModule::SetMaxParticles"},
                  });
}

TEST_F(MemberCallTables, ParticleSystemEmissionModule)
{
    ExpectReaches("DazazEngine.ParticleSystem+EmissionModule",
                  {
                      {"get_enabled", "EmissionModule::GetEnabled"},
                      {"set_enabled", "EmissionModule::SetEnabled"},
                      {"get_rateOverTime", "EmissionModule::GetRateOverTime"},
                      {"set_rateOverTime", "EmissionModule::SetRateOverTime"},
                      {"get_rateOverTimeMultiplier", "EmissionModule::GetRateOverTimeMultiplier"},
                      {"set_rateOverTimeMultiplier", "EmissionModule::SetRateOverTimeMultiplier"},
                      {"get_rateOverDistance", "EmissionModule::GetRateOverDistance"},
                      {"set_rateOverDistance", "EmissionModule::SetRateOverDistance"},
                      {"get_rateOverDistanceMultiplier", "EmissionModule::GetRateOverDistanceMultiplier"},
                      {"set_rateOverDistanceMultiplier", "EmissionModule::SetRateOverDistanceMultiplier"},
                      {"get_burstCount", "EmissionModule::GetBurstCount"},
                      {"SetBursts(Burst[],Int32)", "EmissionModule::SetBursts"},
                      {"GetBursts", "EmissionModule::GetBursts"},
                  });
}

TEST_F(MemberCallTables, ParticleSystemShapeModule)
{
    ExpectReaches("DazazEngine.ParticleSystem+ShapeModule",
                  {
                      {"get_enabled", "ShapeModule::GetEnabled"},
                      {"set_enabled", "ShapeModule::SetEnabled"},
                      {"get_shapeType", "ShapeModule::GetShapeType"},
                      {"set_shapeType", "ShapeModule::SetShapeType"},
                      {"get_randomDirectionAmount", "ShapeModule::GetRandomDirectionAmount"},
                      {"set_randomDirectionAmount", "ShapeModule::SetRandomDirectionAmount"},
                      {"get_sphericalDirectionAmount", "ShapeModule::GetSphericalDirectionAmount"},
                      {"set_sphericalDirectionAmount", "ShapeModule::SetSphericalDirectionAmount"},
                      {"get_alignToDirection", "ShapeModule::GetAlignToDirection"},
                      {"set_alignToDirection", "ShapeModule::SetAlignToDirection"},
                      {"get_radius", "ShapeModule::GetRadius"},
                      {"set_radius", "ShapeModule::SetRadius"},
                      {"get_radiusMode", "ShapeModule::GetRadiusMode"},
                      {"set_radiusMode", "ShapeModule::SetRadiusMode"},
                      {"get_radiusSpread", "ShapeModule::GetRadiusSpread"},
                      {"set_radiusSpread", "ShapeModule::SetRadiusSpread"},
                      {"get_radiusSpeed", "ShapeModule::GetRadiusSpeed"},
                      {"set_radiusSpeed", "ShapeModule::SetRadiusSpeed"},
                      {"get_radiusSpeedMultiplier", "ShapeModule::GetRadiusSpeedMultiplier"},
                      {"set_radiusSpeedMultiplier", "ShapeModule::SetRadiusSpeedMultiplier"},
                      {"get_angle", "ShapeModule::GetAngle"},
                      {"set_angle", "ShapeModule::SetAngle"},
                      {"get_length", "ShapeModule::GetLength"},
                      {"set_length", "ShapeModule::SetLength"},
                      {"get_box", "ShapeModule::INTERNAL_CALL_GetBox"},
                      {"set_box", "ShapeModule::INTERNAL_CALL_SetBox"},
                      {"GetBox", "ShapeModule::INTERNAL_CALL_GetBox"},
                      {"SetBox", "ShapeModule::INTERNAL_CALL_SetBox"},
                      {"get_meshShapeType", "ShapeModule::GetMeshShapeType"},
                      {"set_meshShapeType", "ShapeModule::SetMeshShapeType"},
                      {"get_mesh", "ShapeModule::GetMesh"},
                      {"set_mesh", "ShapeModule::SetMesh"},
                      {"get_meshRenderer", "ShapeModule::GetMeshRenderer"},
                      {"set_meshRenderer", "ShapeModule::SetMeshRenderer"},
                      {"get_skinnedMeshRenderer", "ShapeModule::GetSkinnedMeshRenderer"},
                      {"set_skinnedMeshRenderer", "ShapeModule::SetSkinnedMeshRenderer"},
                      {"get_useMeshMaterialIndex", "ShapeModule::GetUseMeshMaterialIndex"},
                      {"set_useMeshMaterialIndex", "ShapeModule::SetUseMeshMaterialIndex"},
                      {"get_meshMaterialIndex", "ShapeModule::GetMeshMaterialIndex"},
                      {"set_meshMaterialIndex", "ShapeModule::SetMeshMaterialIndex"},
                      {"get_useMeshColors", "ShapeModule::GetUseMeshColors"},
                      {"set_useMeshColors", "ShapeModule::SetUseMeshColors"},
                      {"get_normalOffset", "ShapeModule::GetNormalOffset"},
                      {"set_normalOffset", "ShapeModule::SetNormalOffset"},
                      {"get_meshScale", "ShapeModule::GetMeshScale"},
                      {"set_meshScale", "ShapeModule::SetMeshScale"},
                      {"get_arc", "ShapeModule::GetArc"},
                      {"set_arc", "ShapeModule::SetArc"},
                      {"get_arcMode", "ShapeModule::GetArcMode"},
                      {"set_arcMode", "ShapeModule::SetArcMode"},
                      {"get_arcSpread", "ShapeModule::GetArcSpread"},
                      {"set_arcSpread", "ShapeModule::SetArcSpread"},
                      {"get_arcSpeed", "ShapeModule::GetArcSpeed"},
                      {"set_arcSpeed", "ShapeModule::SetArcSpeed"},
                      {"get_arcSpeedMultiplier", "ShapeModule::GetArcSpeedMultiplier"},
                      {"set_arcSpeedMultiplier", "ShapeModule::SetArcSpeedMultiplier"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+CustomDataModule",
                  {
                      {"get_enabled", "CustomDataModule::GetEnabled"},
                      {"set_enabled", "CustomDataModule::SetEnabled"},
                      {"SetMode", "CustomDataModule::SetMode"},
                      {"GetMode", "CustomDataModule::GetMode"},
                      {"SetVectorComponentCount", "CustomDataModule::SetVectorComponentCount"},
                      {"GetVectorComponentCount", "CustomDataModule::GetVectorComponentCount"},
                      {"SetVector", "CustomDataModule::SetVector"},
                      {"GetVector", "CustomDataModule::GetVector"},
                      {"SetColor", "CustomDataModule::SetColor"},
                      {"GetColor", "CustomDataModule::GetColor"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+ColorOverLifetimeModule",
                  {
                      {"get_enabled", "ColorOverLifetimeModule::GetEnabled"},
                      {"set_enabled", "ColorOverLifetimeModule::SetEnabled"},
                      {"get_color", "ColorOverLifetimeModule::GetColor"},
                      {"set_color", "ColorOverLifetimeModule::SetColor"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+SizeOverLifetimeModule",
                  {
                      {"get_enabled", "SizeOverLifetimeModule::GetEnabled"},
                      {"set_enabled", "SizeOverLifetimeModule::SetEnabled"},
                      {"get_size", "SizeOverLifetimeModule::GetX"},
                      {"set_size", "SizeOverLifetimeModule::SetX"},
                      {"get_sizeMultiplier", "SizeOverLifetimeModule::GetXMultiplier"},
                      {"set_sizeMultiplier", "SizeOverLifetimeModule::SetXMultiplier"},
                      {"get_x", "SizeOverLifetimeModule::GetX"},
                      {"set_x", "SizeOverLifetimeModule::SetX"},
                      {"get_xMultiplier", "SizeOverLifetimeModule::GetXMultiplier"},
                      {"set_xMultiplier", "SizeOverLifetimeModule::SetXMultiplier"},
                      {"get_y", "SizeOverLifetimeModule::GetY"},
                      {"set_y", "SizeOverLifetimeModule::SetY"},
                      {"get_yMultiplier", "SizeOverLifetimeModule::GetYMultiplier"},
                      {"set_yMultiplier", "SizeOverLifetimeModule::SetYMultiplier"},
                      {"get_z", "SizeOverLifetimeModule::GetZ"},
                      {"set_z", "SizeOverLifetimeModule::SetZ"},
                      {"get_zMultiplier", "SizeOverLifetimeModule::GetZMultiplier"},
                      {"set_zMultiplier", "SizeOverLifetimeModule::SetZMultiplier"},
                      {"get_separateAxes", "SizeOverLifetimeModule::GetSeparateAxes"},
                      {"set_separateAxes", "SizeOverLifetimeModule::SetSeparateAxes"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+RotationOverLifetimeModule",
                  {
                      {"get_enabled", "RotationOverLifetimeModule::GetEnabled"},
                      {"set_enabled", "RotationOverLifetimeModule::SetEnabled"},
                      {"get_x", "RotationOverLifetimeModule::GetX"},
                      {"set_x", "RotationOverLifetimeModule::SetX"},
                      {"get_xMultiplier", "RotationOverLifetimeModule::GetXMultiplier"},
                      {"set_xMultiplier", "RotationOverLifetimeModule::SetXMultiplier"},
                      {"get_y", "RotationOverLifetimeModule::GetY"},
                      {"set_y", "RotationOverLifetimeModule::SetY"},
                      {"get_yMultiplier", "RotationOverLifetimeModule::GetYMultiplier"},
                      {"set_yMultiplier", "RotationOverLifetimeModule::SetYMultiplier"},
                      {"get_z", "RotationOverLifetimeModule::GetZ"},
                      {"set_z", "RotationOverLifetimeModule::SetZ"},
                      {"get_zMultiplier", "RotationOverLifetimeModule::GetZMultiplier"},
                      {"set_zMultiplier", "RotationOverLifetimeModule::SetZMultiplier"},
                      {"get_separateAxes", "RotationOverLifetimeModule::GetSeparateAxes"},
                      {"set_separateAxes", "RotationOverLifetimeModule::SetSeparateAxes"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+ColorBySpeedModule",
                  {
                      {"get_enabled", "ColorBySpeedModule::GetEnabled"},
                      {"set_enabled", "ColorBySpeedModule::SetEnabled"},
                      {"get_color", "ColorBySpeedModule::GetColor"},
                      {"set_color", "ColorBySpeedModule::SetColor"},
                      {"get_range", "ColorBySpeedModule::INTERNAL_CALL_GetRange"},
                      {"set_range", "ColorBySpeedModule::INTERNAL_CALL_SetRange"},
                      {"GetRange", "ColorBySpeedModule::INTERNAL_CALL_GetRange"},
                      {"SetRange", "ColorBySpeedModule::INTERNAL_CALL_SetRange"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+SizeBySpeedModule",
                  {
                      {"get_enabled", "SizeBySpeedModule::GetEnabled"},
                      {"set_enabled", "SizeBySpeedModule::SetEnabled"},
                      {"get_size", "SizeBySpeedModule::GetX"},
                      {"set_size", "SizeBySpeedModule::SetX"},
                      {"get_sizeMultiplier", "SizeBySpeedModule::GetXMultiplier"},
                      {"set_sizeMultiplier", "SizeBySpeedModule::SetXMultiplier"},
                      {"get_x", "SizeBySpeedModule::GetX"},
                      {"set_x", "SizeBySpeedModule::SetX"},
                      {"get_xMultiplier", "SizeBySpeedModule::GetXMultiplier"},
                      {"set_xMultiplier", "SizeBySpeedModule::SetXMultiplier"},
                      {"get_y", "SizeBySpeedModule::GetY"},
                      {"set_y", "SizeBySpeedModule::SetY"},
                      {"get_yMultiplier", "SizeBySpeedModule::GetYMultiplier"},
                      {"set_yMultiplier", "SizeBySpeedModule::SetYMultiplier"},
                      {"get_z", "SizeBySpeedModule::GetZ"},
                      {"set_z", "SizeBySpeedModule::SetZ"},
                      {"get_zMultiplier", "SizeBySpeedModule::GetZMultiplier"},
                      {"set_zMultiplier", "SizeBySpeedModule::SetZMultiplier"},
                      {"get_separateAxes", "SizeBySpeedModule::GetSeparateAxes"},
                      {"set_separateAxes", "SizeBySpeedModule::SetSeparateAxes"},
                      {"get_range", "SizeBySpeedModule::INTERNAL_CALL_GetRange"},
                      {"set_range", "SizeBySpeedModule::INTERNAL_CALL_SetRange"},
                      {"GetRange", "SizeBySpeedModule::INTERNAL_CALL_GetRange"},
                      {"SetRange", "SizeBySpeedModule::INTERNAL_CALL_SetRange"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+RotationBySpeedModule",
                  {
                      {"get_enabled", "RotationBySpeedModule::GetEnabled"},
                      {"set_enabled", "RotationBySpeedModule::SetEnabled"},
                      {"get_x", "RotationBySpeedModule::GetX"},
                      {"set_x", "RotationBySpeedModule::SetX"},
                      {"get_xMultiplier", "RotationBySpeedModule::GetXMultiplier"},
                      {"set_xMultiplier", "RotationBySpeedModule::SetXMultiplier"},
                      {"get_y", "RotationBySpeedModule::GetY"},
                      {"set_y", "RotationBySpeedModule::SetY"},
                      {"get_yMultiplier", "RotationBySpeedModule::GetYMultiplier"},
                      {"set_yMultiplier", "RotationBySpeedModule::SetYMultiplier"},
                      {"get_z", "RotationBySpeedModule::GetZ"},
                      {"set_z", "RotationBySpeedModule::SetZ"},
                      {"get_zMultiplier", "RotationBySpeedModule::GetZMultiplier"},
                      {"set_zMultiplier", "RotationBySpeedModule::SetZMultiplier"},
                      {"get_separateAxes", "RotationBySpeedModule::GetSeparateAxes"},
                      {"set_separateAxes", "RotationBySpeedModule::SetSeparateAxes"},
                      {"get_range", "RotationBySpeedModule::INTERNAL_CALL_GetRange"},
                      {"set_range", "RotationBySpeedModule::INTERNAL_CALL_SetRange"},
                      {"GetRange", "RotationBySpeedModule::INTERNAL_CALL_GetRange"},
                      {"SetRange", "RotationBySpeedModule::INTERNAL_CALL_SetRange"},
                  });
}

TEST_F(MemberCallTables, ParticleSystemVelocityModule)
{
    ExpectReaches("DazazEngine.ParticleSystem+VelocityOverLifetimeModule",
                  {
                      {"get_enabled", "VelocityOverLifetimeModule::GetEnabled"},
                      {"set_enabled", "VelocityOverLifetimeModule::SetEnabled"},
                      {"get_x", "VelocityOverLifetimeModule::GetX"},
                      {"set_x", "VelocityOverLifetimeModule::SetX"},
                      {"get_y", "VelocityOverLifetimeModule::GetY"},
                      {"set_y", "VelocityOverLifetimeModule::SetY"},
                      {"get_z", "VelocityOverLifetimeModule::GetZ"},
                      {"set_z", "VelocityOverLifetimeModule::SetZ"},
                      {"get_xMultiplier", "VelocityOverLifetimeModule::GetXMultiplier"},
                      {"set_xMultiplier", "VelocityOverLifetimeModule::SetXMultiplier"},
                      {"get_yMultiplier", "VelocityOverLifetimeModule::GetYMultiplier"},
                      {"set_yMultiplier", "VelocityOverLifetimeModule::SetYMultiplier"},
                      {"get_zMultiplier", "VelocityOverLifetimeModule::GetZMultiplier"},
                      {"set_zMultiplier", "VelocityOverLifetimeModule::SetZMultiplier"},
                      {"get_space", "VelocityOverLifetimeModule::GetWorldSpace"},
                      {"set_space", "VelocityOverLifetimeModule::SetWorldSpace"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+LimitVelocityOverLifetimeModule",
                  {
                      {"get_enabled", "LimitVelocityOverLifetimeModule::GetEnabled"},
                      {"set_enabled", "LimitVelocityOverLifetimeModule::SetEnabled"},
                      {"get_x", "LimitVelocityOverLifetimeModule::GetX"},
                      {"set_x", "LimitVelocityOverLifetimeModule::SetX"},
                      {"get_xMultiplier", "LimitVelocityOverLifetimeModule::GetXMultiplier"},
                      {"set_xMultiplier", "LimitVelocityOverLifetimeModule::SetXMultiplier"},
                      {"get_y", "LimitVelocityOverLifetimeModule::GetY"},
                      {"set_y", "LimitVelocityOverLifetimeModule::SetY"},
                      {"get_yMultiplier", "LimitVelocityOverLifetimeModule::GetYMultiplier"},
                      {"set_yMultiplier", "LimitVelocityOverLifetimeModule::SetYMultiplier"},
                      {"get_z", "LimitVelocityOverLifetimeModule::GetZ"},
                      {"set_z", "LimitVelocityOverLifetimeModule::SetZ"},
                      {"get_zMultiplier", "LimitVelocityOverLifetimeModule::GetZMultiplier"},
                      {"set_zMultiplier", "LimitVelocityOverLifetimeModule::SetZMultiplier"},
                      {"get_magnitude", "LimitVelocityOverLifetimeModule::GetMagnitude"},
                      {"set_magnitude", "LimitVelocityOverLifetimeModule::SetMagnitude"},
                      {"get_magnitudeMultiplier", "LimitVelocityOverLifetimeModule::GetMagnitudeMultiplier"},
                      {"set_magnitudeMultiplier", "LimitVelocityOverLifetimeModule::SetMagnitudeMultiplier"},
                      {"get_dampen", "LimitVelocityOverLifetimeModule::GetDampen"},
                      {"set_dampen", "LimitVelocityOverLifetimeModule::SetDampen"},
                      {"get_separateAxes", "LimitVelocityOverLifetimeModule::GetSeparateAxes"},
                      {"set_separateAxes", "LimitVelocityOverLifetimeModule::SetSeparateAxes"},
                      {"get_space", "LimitVelocityOverLifetimeModule::GetWorldSpace"},
                      {"set_space", "LimitVelocityOverLifetimeModule::SetWorldSpace"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+InheritVelocityModule",
                  {
                      {"get_enabled", "InheritVelocityModule::GetEnabled"},
                      {"set_enabled", "InheritVelocityModule::SetEnabled"},
                      {"get_mode", "InheritVelocityModule::GetMode"},
                      {"set_mode", "InheritVelocityModule::SetMode"},
                      {"get_curve", "InheritVelocityModule::GetCurve"},
                      {"set_curve", "InheritVelocityModule::SetCurve"},
                      {"get_curveMultiplier", "InheritVelocityModule::GetCurveMultiplier"},
                      {"set_curveMultiplier", "InheritVelocityModule::SetCurveMultiplier"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+ForceOverLifetimeModule",
                  {
                      {"get_enabled", "ForceOverLifetimeModule::GetEnabled"},
                      {"set_enabled", "ForceOverLifetimeModule::SetEnabled"},
                      {"get_x", "ForceOverLifetimeModule::GetX"},
                      {"set_x", "ForceOverLifetimeModule::SetX"},
                      {"get_y", "ForceOverLifetimeModule::GetY"},
                      {"set_y", "ForceOverLifetimeModule::SetY"},
                      {"get_z", "ForceOverLifetimeModule::GetZ"},
                      {"set_z", "ForceOverLifetimeModule::SetZ"},
                      {"get_xMultiplier", "ForceOverLifetimeModule::GetXMultiplier"},
                      {"set_xMultiplier", "ForceOverLifetimeModule::SetXMultiplier"},
                      {"get_yMultiplier", "ForceOverLifetimeModule::GetYMultiplier"},
                      {"set_yMultiplier", "ForceOverLifetimeModule::SetYMultiplier"},
                      {"get_zMultiplier", "ForceOverLifetimeModule::GetZMultiplier"},
                      {"set_zMultiplier", "ForceOverLifetimeModule::SetZMultiplier"},
                      {"get_space", "ForceOverLifetimeModule::GetWorldSpace"},
                      {"set_space", "ForceOverLifetimeModule::SetWorldSpace"},
                      {"get_randomized", "ForceOverLifetimeModule::GetRandomized"},
                      {"set_randomized", "ForceOverLifetimeModule::SetRandomized"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+ExternalForcesModule",
                  {
                      {"get_enabled", "ExternalForcesModule::GetEnabled"},
                      {"set_enabled", "ExternalForcesModule::SetEnabled"},
                      {"get_multiplier", "ExternalForcesModule::GetMultiplier"},
                      {"set_multiplier", "ExternalForcesModule::SetMultiplier"},
                  });
}

TEST_F(MemberCallTables, ParticleSystemNoiseModule)
{
    ExpectReaches("DazazEngine.ParticleSystem+NoiseModule",
                  {
                      {"get_enabled", "NoiseModule::GetEnabled"},
                      {"set_enabled", "NoiseModule::SetEnabled"},
                      {"get_separateAxes", "NoiseModule::GetSeparateAxes"},
                      {"set_separateAxes", "NoiseModule::SetSeparateAxes"},
                      {"get_strength", "NoiseModule::GetStrengthX"},
                      {"set_strength", "NoiseModule::SetStrengthX"},
                      {"get_strengthMultiplier", "NoiseModule::GetStrengthXMultiplier"},
                      {"set_strengthMultiplier", "NoiseModule::SetStrengthXMultiplier"},
                      {"get_strengthX", "NoiseModule::GetStrengthX"},
                      {"set_strengthX", "NoiseModule::SetStrengthX"},
                      {"get_strengthXMultiplier", "NoiseModule::GetStrengthXMultiplier"},
                      {"set_strengthXMultiplier", "NoiseModule::SetStrengthXMultiplier"},
                      {"get_strengthY", "NoiseModule::GetStrengthY"},
                      {"set_strengthY", "NoiseModule::SetStrengthY"},
                      {"get_strengthYMultiplier", "NoiseModule::GetStrengthYMultiplier"},
                      {"set_strengthYMultiplier", "NoiseModule::SetStrengthYMultiplier"},
                      {"get_strengthZ", "NoiseModule::GetStrengthZ"},
                      {"set_strengthZ", "NoiseModule::SetStrengthZ"},
                      {"get_strengthZMultiplier", "NoiseModule::GetStrengthZMultiplier"},
                      {"set_strengthZMultiplier", "NoiseModule::SetStrengthZMultiplier"},
                      {"get_frequency", "NoiseModule::GetFrequency"},
                      {"set_frequency", "NoiseModule::SetFrequency"},
                      {"get_damping", "NoiseModule::GetDamping"},
                      {"set_damping", "NoiseModule::SetDamping"},
                      {"get_octaveCount", "NoiseModule::GetOctaveCount"},
                      {"set_octaveCount", "NoiseModule::SetOctaveCount"},
                      {"get_octaveMultiplier", "NoiseModule::GetOctaveMultiplier"},
                      {"set_octaveMultiplier", "NoiseModule::SetOctaveMultiplier"},
                      {"get_octaveScale", "NoiseModule::GetOctaveScale"},
                      {"set_octaveScale", "NoiseModule::SetOctaveScale"},
                      {"get_quality", "NoiseModule::GetQuality"},
                      {"set_quality", "NoiseModule::SetQuality"},
                      {"get_scrollSpeed", "NoiseModule::GetScrollSpeed"},
                      {"set_scrollSpeed", "NoiseModule::SetScrollSpeed"},
                      {"get_scrollSpeedMultiplier", "NoiseModule::GetScrollSpeedMultiplier"},
                      {"set_scrollSpeedMultiplier", "NoiseModule::SetScrollSpeedMultiplier"},
                      {"get_remapEnabled", "NoiseModule::GetRemapEnabled"},
                      {"set_remapEnabled", "NoiseModule::SetRemapEnabled"},
                      {"get_remap", "NoiseModule::GetRemapX"},
                      {"set_remap", "NoiseModule::SetRemapX"},
                      {"get_remapMultiplier", "NoiseModule::GetRemapXMultiplier"},
                      {"set_remapMultiplier", "NoiseModule::SetRemapXMultiplier"},
                      {"get_remapX", "NoiseModule::GetRemapX"},
                      {"set_remapX", "NoiseModule::SetRemapX"},
                      {"get_remapXMultiplier", "NoiseModule::GetRemapXMultiplier"},
                      {"set_remapXMultiplier", "NoiseModule::SetRemapXMultiplier"},
                      {"get_remapY", "NoiseModule::GetRemapY"},
                      {"set_remapY", "NoiseModule::SetRemapY"},
                      {"get_remapYMultiplier", "NoiseModule::GetRemapYMultiplier"},
                      {"set_remapYMultiplier", "NoiseModule::SetRemapYMultiplier"},
                      {"get_remapZ", "NoiseModule::GetRemapZ"},
                      {"set_remapZ", "NoiseModule::SetRemapZ"},
                      {"get_remapZMultiplier", "NoiseModule::GetRemapZMultiplier"},
                      {"set_remapZMultiplier", "NoiseModule::SetRemapZMultiplier"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+CollisionModule",
                  {
                      {"get_enabled", "CollisionModule::GetEnabled"},
                      {"set_enabled", "CollisionModule::SetEnabled"},
                      {"get_type", "CollisionModule::GetType"},
                      {"set_type", "CollisionModule::SetType"},
                      {"get_mode", "CollisionModule::GetMode"},
                      {"set_mode", "CollisionModule::SetMode"},
                      {"get_dampen", "CollisionModule::GetDampen"},
                      {"set_dampen", "CollisionModule::SetDampen"},
                      {"get_dampenMultiplier", "CollisionModule::GetDampenMultiplier"},
                      {"set_dampenMultiplier", "CollisionModule::SetDampenMultiplier"},
                      {"get_bounce", "CollisionModule::GetBounce"},
                      {"set_bounce", "CollisionModule::SetBounce"},
                      {"get_bounceMultiplier", "CollisionModule::GetBounceMultiplier"},
                      {"set_bounceMultiplier", "CollisionModule::SetBounceMultiplier"},
                      {"get_lifetimeLoss", "CollisionModule::GetLifetimeLoss"},
                      {"set_lifetimeLoss", "CollisionModule::SetLifetimeLoss"},
                      {"get_lifetimeLossMultiplier", "CollisionModule::GetLifetimeLossMultiplier"},
                      {"set_lifetimeLossMultiplier", "CollisionModule::SetLifetimeLossMultiplier"},
                      {"get_minKillSpeed", "CollisionModule::GetMinKillSpeed"},
                      {"set_minKillSpeed", "CollisionModule::SetMinKillSpeed"},
                      {"get_maxKillSpeed", "CollisionModule::GetMaxKillSpeed"},
                      {"set_maxKillSpeed", "CollisionModule::SetMaxKillSpeed"},
                      {"get_collidesWith", "CollisionModule::GetCollidesWith"},
                      {"set_collidesWith", "CollisionModule::SetCollidesWith"},
                      {"get_enableDynamicColliders", "CollisionModule::GetEnableDynamicColliders"},
                      {"set_enableDynamicColliders", "CollisionModule::SetEnableDynamicColliders"},
                      {"get_enableInteriorCollisions", "CollisionModule::GetEnableInteriorCollisions"},
                      {"set_enableInteriorCollisions", "CollisionModule::SetEnableInteriorCollisions"},
                      {"get_maxCollisionShapes", "CollisionModule::GetMaxCollisionShapes"},
                      {"set_maxCollisionShapes", "CollisionModule::SetMaxCollisionShapes"},
                      {"get_quality", "CollisionModule::GetQuality"},
                      {"set_quality", "CollisionModule::SetQuality"},
                      {"get_voxelSize", "CollisionModule::GetVoxelSize"},
                      {"set_voxelSize", "CollisionModule::SetVoxelSize"},
                      {"get_radiusScale", "CollisionModule::GetRadiusScale"},
                      {"set_radiusScale", "CollisionModule::SetRadiusScale"},
                      {"get_usesCollisionMessages", "CollisionModule::GetUsesCollisionMessages"},
                      {"set_usesCollisionMessages", "CollisionModule::SetUsesCollisionMessages"},
                      {"get_maxPlaneCount", "CollisionModule::GetMaxPlaneCount"},
                      {"SetPlane", "CollisionModule::SetPlane"},
                      {"GetPlane", "CollisionModule::GetPlane"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+TriggerModule",
                  {
                      {"get_enabled", "TriggerModule::GetEnabled"},
                      {"set_enabled", "TriggerModule::SetEnabled"},
                      {"get_inside", "TriggerModule::GetInside"},
                      {"set_inside", "TriggerModule::SetInside"},
                      {"get_outside", "TriggerModule::GetOutside"},
                      {"set_outside", "TriggerModule::SetOutside"},
                      {"get_enter", "TriggerModule::GetEnter"},
                      {"set_enter", "TriggerModule::SetEnter"},
                      {"get_exit", "TriggerModule::GetExit"},
                      {"set_exit", "TriggerModule::SetExit"},
                      {"get_radiusScale", "TriggerModule::GetRadiusScale"},
                      {"set_radiusScale", "TriggerModule::SetRadiusScale"},
                      {"get_maxColliderCount", "TriggerModule::GetMaxColliderCount"},
                      {"SetCollider", "TriggerModule::SetCollider"},
                      {"GetCollider", "TriggerModule::GetCollider"},
                  });
}

TEST_F(MemberCallTables, ParticleSystemSheetModule)
{
    ExpectReaches("DazazEngine.ParticleSystem+TextureSheetAnimationModule",
                  {
                      {"get_enabled", "TextureSheetAnimationModule::GetEnabled"},
                      {"set_enabled", "TextureSheetAnimationModule::SetEnabled"},
                      {"get_numTilesX", "TextureSheetAnimationModule::GetNumTilesX"},
                      {"set_numTilesX", "TextureSheetAnimationModule::SetNumTilesX"},
                      {"get_numTilesY", "TextureSheetAnimationModule::GetNumTilesY"},
                      {"set_numTilesY", "TextureSheetAnimationModule::SetNumTilesY"},
                      {"get_animationType", "TextureSheetAnimationModule::GetAnimationType"},
                      {"set_animationType", "TextureSheetAnimationModule::SetAnimationType"},
                      {"get_useRandomRow", "TextureSheetAnimationModule::GetUseRandomRow"},
                      {"set_useRandomRow", "TextureSheetAnimationModule::SetUseRandomRow"},
                      {"get_frameOverTime", "TextureSheetAnimationModule::GetFrameOverTime"},
                      {"set_frameOverTime", "TextureSheetAnimationModule::SetFrameOverTime"},
                      {"get_frameOverTimeMultiplier", "TextureSheetAnimationModule::GetFrameOverTimeMultiplier"},
                      {"set_frameOverTimeMultiplier", "TextureSheetAnimationModule::SetFrameOverTimeMultiplier"},
                      {"get_startFrame", "TextureSheetAnimationModule::GetStartFrame"},
                      {"set_startFrame", "TextureSheetAnimationModule::SetStartFrame"},
                      {"get_startFrameMultiplier", "TextureSheetAnimationModule::GetStartFrameMultiplier"},
                      {"set_startFrameMultiplier", "TextureSheetAnimationModule::SetStartFrameMultiplier"},
                      {"get_cycleCount", "TextureSheetAnimationModule::GetCycleCount"},
                      {"set_cycleCount", "TextureSheetAnimationModule::SetCycleCount"},
                      {"get_rowIndex", "TextureSheetAnimationModule::GetRowIndex"},
                      {"set_rowIndex", "TextureSheetAnimationModule::SetRowIndex"},
                      {"get_uvChannelMask", "TextureSheetAnimationModule::GetUVChannelMask"},
                      {"set_uvChannelMask", "TextureSheetAnimationModule::SetUVChannelMask"},
                      {"get_flipU", "TextureSheetAnimationModule::GetFlipU"},
                      {"set_flipU", "TextureSheetAnimationModule::SetFlipU"},
                      {"get_flipV", "TextureSheetAnimationModule::GetFlipV"},
                      {"set_flipV", "TextureSheetAnimationModule::SetFlipV"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+LightsModule",
                  {
                      {"get_enabled", "LightsModule::GetEnabled"},
                      {"set_enabled", "LightsModule::SetEnabled"},
                      {"get_ratio", "LightsModule::GetRatio"},
                      {"set_ratio", "LightsModule::SetRatio"},
                      {"get_useRandomDistribution", "LightsModule::GetUseRandomDistribution"},
                      {"set_useRandomDistribution", "LightsModule::SetUseRandomDistribution"},
                      {"get_lightPrefab", "LightsModule::GetLightPrefab"},
                      {"set_lightPrefab", "LightsModule::SetLightPrefab"},
                      {"get_useParticleColor", "LightsModule::GetUseParticleColor"},
                      {"set_useParticleColor", "LightsModule::SetUseParticleColor"},
                      {"get_sizeAffectsRange", "LightsModule::GetSizeAffectsRange"},
                      {"set_sizeAffectsRange", "LightsModule::SetSizeAffectsRange"},
                      {"get_alphaAffectsIntensity", "LightsModule::GetAlphaAffectsIntensity"},
                      {"set_alphaAffectsIntensity", "LightsModule::SetAlphaAffectsIntensity"},
                      {"get_range", "LightsModule::GetRange"},
                      {"set_range", "LightsModule::SetRange"},
                      {"get_rangeMultiplier", "LightsModule::GetRangeMultiplier"},
                      {"set_rangeMultiplier", "LightsModule::SetRangeMultiplier"},
                      {"get_intensity", "LightsModule::GetIntensity"},
                      {"set_intensity", "LightsModule::SetIntensity"},
                      {"get_intensityMultiplier", "LightsModule::GetIntensityMultiplier"},
                      {"set_intensityMultiplier", "LightsModule::SetIntensityMultiplier"},
                      {"get_maxLights", "LightsModule::GetMaxLights"},
                      {"set_maxLights", "LightsModule::SetMaxLights"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+TrailModule",
                  {
                      {"get_enabled", "TrailModule::GetEnabled"},
                      {"set_enabled", "TrailModule::SetEnabled"},
                      {"get_ratio", "TrailModule::GetRatio"},
                      {"set_ratio", "TrailModule::SetRatio"},
                      {"get_lifetime", "TrailModule::GetLifetime"},
                      {"set_lifetime", "TrailModule::SetLifetime"},
                      {"get_lifetimeMultiplier", "TrailModule::GetLifetimeMultiplier"},
                      {"set_lifetimeMultiplier", "TrailModule::SetLifetimeMultiplier"},
                      {"get_minVertexDistance", "TrailModule::GetMinVertexDistance"},
                      {"set_minVertexDistance", "TrailModule::SetMinVertexDistance"},
                      {"get_textureMode", "TrailModule::GetTextureMode"},
                      {"set_textureMode", "TrailModule::SetTextureMode"},
                      {"get_worldSpace", "TrailModule::GetWorldSpace"},
                      {"set_worldSpace", "TrailModule::SetWorldSpace"},
                      {"get_dieWithParticles", "TrailModule::GetDieWithParticles"},
                      {"set_dieWithParticles", "TrailModule::SetDieWithParticles"},
                      {"get_sizeAffectsWidth", "TrailModule::GetSizeAffectsWidth"},
                      {"set_sizeAffectsWidth", "TrailModule::SetSizeAffectsWidth"},
                      {"get_sizeAffectsLifetime", "TrailModule::GetSizeAffectsLifetime"},
                      {"set_sizeAffectsLifetime", "TrailModule::SetSizeAffectsLifetime"},
                      {"get_inheritParticleColor", "TrailModule::GetInheritParticleColor"},
                      {"set_inheritParticleColor", "TrailModule::SetInheritParticleColor"},
                      {"get_colorOverLifetime", "TrailModule::GetColorOverLifetime"},
                      {"set_colorOverLifetime", "TrailModule::SetColorOverLifetime"},
                      {"get_widthOverTrail", "TrailModule::GetWidthOverTrail"},
                      {"set_widthOverTrail", "TrailModule::SetWidthOverTrail"},
                      {"get_widthOverTrailMultiplier", "TrailModule::GetWidthOverTrailMultiplier"},
                      {"set_widthOverTrailMultiplier", "TrailModule::SetWidthOverTrailMultiplier"},
                      {"get_colorOverTrail", "TrailModule::GetColorOverTrail"},
                      {"set_colorOverTrail", "TrailModule::SetColorOverTrail"},
                  });
    ExpectReaches("DazazEngine.ParticleSystem+SubEmittersModule",
                  {
                      {"get_enabled", "SubEmittersModule::GetEnabled"},
                      {"set_enabled", "SubEmittersModule::SetEnabled"},
                      {"get_subEmittersCount", "SubEmittersModule::GetSubEmittersCount"},
                      {"AddSubEmitter", "SubEmittersModule::AddSubEmitter"},
                      {"RemoveSubEmitter", "SubEmittersModule::RemoveSubEmitter"},
                      {"SetSubEmitterSystem", "SubEmittersModule::SetSubEmitterSystem"},
                      {"GetSubEmitterSystem", "SubEmittersModule::GetSubEmitterSystem"},
                      {"SetSubEmitterType", "SubEmittersModule::SetSubEmitterType"},
                      {"GetSubEmitterType", "SubEmittersModule::GetSubEmitterType"},
                      {"SetSubEmitterProperties", "SubEmittersModule::SetSubEmitterProperties"},
                      {"GetSubEmitterProperties", "SubEmittersModule::GetSubEmitterProperties"},
                  });
}

TEST_F(MemberCallTables, Terrain)
{
    ExpectReaches("DazazEngine.TerrainData",
                  {
                      {"get_heightmapWidth", "TerrainData::Internal_GetMaximumResolution"},
                      {"get_heightmapHeight", "TerrainData::Internal_GetMaximumResolution"},
                      {"get_heightmapScale", "TerrainData::Internal_GetMaximumResolution"},
                      {"get_size", "TerrainData::Internal_GetMaximumResolution"},
                      {"GetHeights", "TerrainData::Internal_GetMaximumResolution"},
                      {"get_treeInstances", "TerrainData::Internal_GetMaximumResolution"},
                      {"get_treePrototypes", "TerrainData::Internal_GetMaximumResolution"},
                      {"GetAlphamapResolutionInternal", "TerrainData::Internal_GetMaximumResolution"},
                  });
    ExpectReaches("DazazEngine.Terrain", {
                                             {"get_terrainData", "Terrain::get_terrainData"},
                                             {"GetTerrainDataInternal", "Terrain::GetTerrainDataInternal"},
                                             {"GetPosition", "Terrain::INTERNAL_CALL_GetPosition"},
                                         });
    ExpectReaches("DazazEngine.WindZone", {
                                              {"get_mode", "WindZone::get_mode"},
                                              {"set_mode", "WindZone::set_mode"},
                                              {"get_radius", "WindZone::get_radius"},
                                              {"set_radius", "WindZone::set_radius"},
                                              {"get_windMain", "WindZone::get_windMain"},
                                              {"set_windMain", "WindZone::set_windMain"},
                                              {"get_windTurbulence", "WindZone::get_windTurbulence"},
                                              {"set_windTurbulence", "WindZone::set_windTurbulence"},
                                              {"get_windPulseMagnitude", "WindZone::get_windPulseMagnitude"},
                                              {"set_windPulseMagnitude", "WindZone::set_windPulseMagnitude"},
                                              {"get_windPulseFrequency", "WindZone::get_windPulseFrequency"},
                                              {"set_windPulseFrequency", "WindZone::set_windPulseFrequency"},
                                          });
}

TEST_F(MemberCallTables, GeometryUtility)
{
    ExpectReaches("DazazEngine.GeometryUtility",
                  {
                      {"CalculateFrustumPlanes(Matrix4x4)", "GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes"},
                      {"TestPlanesAABB", "GeometryUtility::INTERNAL_CALL_TestPlanesAABB"},
                  });
}

TEST_F(MemberCallTables, CullingGroup)
{
    ExpectReaches("DazazEngine.CullingGroup",
                  {
                      {"Dispose", "CullingGroup::Dispose"},
                      {"get_enabled", "CullingGroup::get_enabled"},
                      {"set_enabled", "CullingGroup::set_enabled"},
                      {"get_targetCamera", "CullingGroup::get_targetCamera"},
                      {"set_targetCamera", "CullingGroup::set_targetCamera"},
                      {"SetBoundingSpheres", "CullingGroup::SetBoundingSpheres"},
                      {"SetBoundingSphereCount", "CullingGroup::SetBoundingSphereCount"},
                      {"EraseSwapBack", "CullingGroup::EraseSwapBack"},
                      {"QueryIndices(Boolean,Int32[],Int32)", "CullingGroup::QueryIndices"},
                      {"QueryIndices(Int32,Int32[],Int32)", "CullingGroup::QueryIndices"},
                      {"QueryIndices(Boolean,Int32,Int32[],Int32)", "CullingGroup::QueryIndices"},
                      {"IsVisible", "CullingGroup::IsVisible"},
                      {"GetDistance", "CullingGroup::GetDistance"},
                      {"SetBoundingDistances", "CullingGroup::SetBoundingDistances"},
                      {"SetDistanceReferencePoint(Vector3)", "CullingGroup::INTERNAL_CALL_SetDistanceReferencePoint"},
                      {"SetDistanceReferencePoint(Transform)", "CullingGroup::SetDistanceReferencePoint"},
                  });
}

TEST_F(MemberCallTables, BitStream)
{
    ExpectReaches("DazazEngine.BitStream", {
                                               {"get_isReading", "BitStream::get_isReading"},
                                               {"get_isWriting", "BitStream::get_isWriting"},
                                               {"Serialize(Boolean&)", "BitStream::SerializeBool"},
                                               {"Serialize(Byte&)", "BitStream::SerializeByte"},
                                               {"Serialize(Int32&)", "BitStream::SerializeInt"},
                                               {"Serialize(Single&,Single)", "BitStream::SerializeFloat"},
                                               {"Serialize(Vector3&,Single)", "BitStream::SerializeVector3"},
                                               {"Serialize(Quaternion&,Single)", "BitStream::SerializeQuaternion"},
                                               {"Serialize(NetworkPlayer&)", "BitStream::SerializeInt"},
                                               {"Serialize(NetworkViewID&)", "BitStream::SerializeViewID"},
                                           });
}

TEST_F(MemberCallTables, NetworkView)
{
    ExpectReaches("DazazEngine.NetworkView", {
                                                 {"get_observed", "NetworkView::get_observed"},
                                                 {"set_observed", "NetworkView::set_observed"},
                                                 {"get_stateSynchronization", "NetworkView::get_stateSynchronization"},
                                                 {"set_stateSynchronization", "NetworkView::set_stateSynchronization"},
                                                 {"get_viewID", "NetworkView::INTERNAL_get_viewID"},
                                                 {"set_viewID", "NetworkView::INTERNAL_set_viewID"},
                                             });
}

TEST_F(MemberCallTables, Renderer)
{
    ExpectReaches("DazazEngine.Renderer",
                  {
                      {"set_staticBatchRootTransform", "Renderer::set_staticBatchRootTransform"},
                      {"get_staticBatchIndex", "Renderer::get_staticBatchIndex"},
                      {"SetStaticBatchInfo", "Renderer::SetStaticBatchInfo"},
                      {"get_isPartOfStaticBatch", "Renderer::get_isPartOfStaticBatch"},
                      {"get_worldToLocalMatrix", "Renderer::INTERNAL_get_worldToLocalMatrix"},
                      {"get_localToWorldMatrix", "Renderer::INTERNAL_get_localToWorldMatrix"},
                      {"get_bounds", "Renderer::INTERNAL_get_bounds"},
                      {"get_isVisible", "Renderer::get_isVisible"},
                      {"get_enabled", "Renderer::get_enabled"},
                      {"set_enabled", "Renderer::set_enabled"},
                      {"get_shadowCastingMode", "Renderer::get_shadowCastingMode"},
                      {"set_shadowCastingMode", "Renderer::set_shadowCastingMode"},
                      {"get_receiveShadows", "Renderer::get_receiveShadows"},
                      {"set_receiveShadows", "Renderer::set_receiveShadows"},
                      {"get_motionVectorGenerationMode", "Renderer::get_motionVectorGenerationMode"},
                      {"set_motionVectorGenerationMode", "Renderer::set_motionVectorGenerationMode"},
                      {"get_material", "Renderer::get_material"},
                      {"set_material", "Renderer::set_material"},
                      {"get_sharedMaterial", "Renderer::get_sharedMaterial"},
                      {"set_sharedMaterial", "Renderer::set_sharedMaterial"},
                      {"get_materials", "Renderer::get_materials"},
                      {"set_materials", "Renderer::set_materials"},
                      {"get_sharedMaterials", "Renderer::get_sharedMaterials"},
                      {"set_sharedMaterials", "Renderer::set_sharedMaterials"},
                      {"SetPropertyBlock", "Renderer::SetPropertyBlock"},
                      {"GetPropertyBlock", "Renderer::GetPropertyBlock"},
                      {"get_lightmapIndex", "Renderer::get_lightmapIndex"},
                      {"set_lightmapIndex", "Renderer::set_lightmapIndex"},
                      {"get_realtimeLightmapIndex", "Renderer::get_realtimeLightmapIndex"},
                      {"set_realtimeLightmapIndex", "Renderer::set_realtimeLightmapIndex"},
                      {"get_lightmapScaleOffset", "Renderer::INTERNAL_get_lightmapScaleOffset"},
                      {"set_lightmapScaleOffset", "Renderer::INTERNAL_set_lightmapScaleOffset"},
                      {"get_realtimeLightmapScaleOffset", "Renderer::INTERNAL_get_realtimeLightmapScaleOffset"},
                      {"set_realtimeLightmapScaleOffset", "Renderer::INTERNAL_set_realtimeLightmapScaleOffset"},
                      {"get_lightProbeUsage", "Renderer::get_lightProbeUsage"},
                      {"set_lightProbeUsage", "Renderer::set_lightProbeUsage"},
                      {"get_lightProbeProxyVolumeOverride", "Renderer::get_lightProbeProxyVolumeOverride"},
                      {"set_lightProbeProxyVolumeOverride", "Renderer::set_lightProbeProxyVolumeOverride"},
                      {"get_probeAnchor", "Renderer::get_probeAnchor"},
                      {"set_probeAnchor", "Renderer::set_probeAnchor"},
                      {"get_reflectionProbeUsage", "Renderer::get_reflectionProbeUsage"},
                      {"set_reflectionProbeUsage", "Renderer::set_reflectionProbeUsage"},
                      {"GetClosestReflectionProbes", "Renderer::GetClosestReflectionProbesInternal"},
                      {"get_sortingLayerName", "Renderer::get_sortingLayerName"},
                      {"set_sortingLayerName", "Renderer::set_sortingLayerName"},
                      {"get_sortingLayerID", "Renderer::get_sortingLayerID"},
                      {"set_sortingLayerID", "Renderer::set_sortingLayerID"},
                      {"get_sortingOrder", "Renderer::get_sortingOrder"},
                      {"set_sortingOrder", "Renderer::set_sortingOrder"},
                  });
    ExpectReaches("DazazEngine.RendererExtensions",
                  {
                      {"UpdateGIMaterials", "RendererExtensions::UpdateGIMaterialsForRenderer"},
                  });
    ExpectReaches("DazazEngine.MeshFilter", {
                                                {"get_mesh", "MeshFilter::get_mesh"},
                                                {"set_mesh", "MeshFilter::set_mesh"},
                                                {"get_sharedMesh", "MeshFilter::get_sharedMesh"},
                                                {"set_sharedMesh", "MeshFilter::set_sharedMesh"},
                                            });
    ExpectReaches("DazazEngine.MeshRenderer",
                  {
                      {"get_additionalVertexStreams", "MeshRenderer::get_additionalVertexStreams"},
                      {"set_additionalVertexStreams", "MeshRenderer::set_additionalVertexStreams"},
                  });
    ExpectReaches("DazazEngine.SkinnedMeshRenderer",
                  {
                      {"get_bones", "SkinnedMeshRenderer::get_bones"},
                      {"set_bones", "SkinnedMeshRenderer::set_bones"},
                      {"get_rootBone", "SkinnedMeshRenderer::get_rootBone"},
                      {"set_rootBone", "SkinnedMeshRenderer::set_rootBone"},
                      {"get_quality", "SkinnedMeshRenderer::get_quality"},
                      {"set_quality", "SkinnedMeshRenderer::set_quality"},
                      {"get_sharedMesh", "SkinnedMeshRenderer::get_sharedMesh"},
                      {"set_sharedMesh", "SkinnedMeshRenderer::set_sharedMesh"},
                      {"get_updateWhenOffscreen", "SkinnedMeshRenderer::get_updateWhenOffscreen"},
                      {"set_updateWhenOffscreen", "SkinnedMeshRenderer::set_updateWhenOffscreen"},
                      {"get_skinnedMotionVectors", "SkinnedMeshRenderer::get_skinnedMotionVectors"},
                      {"set_skinnedMotionVectors", "SkinnedMeshRenderer::set_skinnedMotionVectors"},
                      {"get_localBounds", "SkinnedMeshRenderer::INTERNAL_get_localBounds"},
                      {"set_localBounds", "SkinnedMeshRenderer::INTERNAL_set_localBounds"},
                      {"BakeMesh", "SkinnedMeshRenderer::BakeMesh"},
                      {"GetBlendShapeWeight", "SkinnedMeshRenderer::GetBlendShapeWeight"},
                      {"SetBlendShapeWeight", "SkinnedMeshRenderer::SetBlendShapeWeight"},
                  });
    ExpectReaches("DazazEngine.Skybox", {
                                            {"get_material", "Skybox::get_material"},
                                            {"set_material", "Skybox::set_material"},
                                        });
}

TEST_F(MemberCallTables, LODGroup)
{
    ExpectReaches("DazazEngine.LODGroup",
                  {
                      {"get_localReferencePoint", "LODGroup::INTERNAL_get_localReferencePoint"},
                      {"set_localReferencePoint", "LODGroup::INTERNAL_set_localReferencePoint"},
                      {"get_size", "LODGroup::get_size"},
                      {"set_size", "LODGroup::set_size"},
                      {"get_lodCount", "LODGroup::get_lodCount"},
                      {"get_fadeMode", "LODGroup::get_fadeMode"},
                      {"set_fadeMode", "LODGroup::set_fadeMode"},
                      {"get_animateCrossFading", "LODGroup::get_animateCrossFading"},
                      {"set_animateCrossFading", "LODGroup::set_animateCrossFading"},
                      {"get_enabled", "LODGroup::get_enabled"},
                      {"set_enabled", "LODGroup::set_enabled"},
                      {"get_crossFadeAnimationDuration", "LODGroup::get_crossFadeAnimationDuration"},
                      {"set_crossFadeAnimationDuration", "LODGroup::set_crossFadeAnimationDuration"},
                      {"RecalculateBounds", "LODGroup::RecalculateBounds"},
                      {"GetLODs", "LODGroup::GetLODs"},
                      {"SetLODs", "LODGroup::SetLODs"},
                      {"ForceLOD", "LODGroup::ForceLOD"},
                  });
}

TEST_F(MemberCallTables, ParticleSystemRenderer)
{
    ExpectReaches("DazazEngine.ParticleSystemRenderer",
                  {
                      {"get_renderMode", "ParticleSystemRenderer::get_renderMode"},
                      {"set_renderMode", "ParticleSystemRenderer::set_renderMode"},
                      {"get_lengthScale", "ParticleSystemRenderer::get_lengthScale"},
                      {"set_lengthScale", "ParticleSystemRenderer::set_lengthScale"},
                      {"get_velocityScale", "ParticleSystemRenderer::get_velocityScale"},
                      {"set_velocityScale", "ParticleSystemRenderer::set_velocityScale"},
                      {"get_cameraVelocityScale", "ParticleSystemRenderer::get_cameraVelocityScale"},
                      {"set_cameraVelocityScale", "ParticleSystemRenderer::set_cameraVelocityScale"},
                      {"get_normalDirection", "ParticleSystemRenderer::get_normalDirection"},
                      {"set_normalDirection", "ParticleSystemRenderer::set_normalDirection"},
                      {"get_alignment", "ParticleSystemRenderer::get_alignment"},
                      {"set_alignment", "ParticleSystemRenderer::set_alignment"},
                      {"get_pivot", "ParticleSystemRenderer::INTERNAL_get_pivot"},
                      {"set_pivot", "ParticleSystemRenderer::INTERNAL_set_pivot"},
                      {"get_sortMode", "ParticleSystemRenderer::get_sortMode"},
                      {"set_sortMode", "ParticleSystemRenderer::set_sortMode"},
                      {"get_sortingFudge", "ParticleSystemRenderer::get_sortingFudge"},
                      {"set_sortingFudge", "ParticleSystemRenderer::set_sortingFudge"},
                      {"get_minParticleSize", "ParticleSystemRenderer::get_minParticleSize"},
                      {"set_minParticleSize", "ParticleSystemRenderer::set_minParticleSize"},
                      {"get_maxParticleSize", "ParticleSystemRenderer::get_maxParticleSize"},
                      {"set_maxParticleSize", "ParticleSystemRenderer::set_maxParticleSize"},
                      {"get_mesh", "ParticleSystemRenderer::get_mesh"},
                      {"set_mesh", "ParticleSystemRenderer::set_mesh"},
                      {"get_meshCount", "ParticleSystemRenderer::Internal_GetMeshCount"},
                      {"GetMeshes", "ParticleSystemRenderer::GetMeshes"},
                      {"SetMeshes(Mesh[],Int32)", "ParticleSystemRenderer::SetMeshes"},
                      {"get_trailMaterial", "ParticleSystemRenderer::get_trailMaterial"},
                      {"set_trailMaterial", "ParticleSystemRenderer::set_trailMaterial"},
                      {"get_activeVertexStreamsCount", "ParticleSystemRenderer::get_activeVertexStreamsCount"},
                  });
}

TEST_F(MemberCallTables, LineRenderer)
{
    ExpectReaches("DazazEngine.LineRenderer", {
                                                  {"get_startWidth", "LineRenderer::get_startWidth"},
                                                  {"set_startWidth", "LineRenderer::set_startWidth"},
                                                  {"get_endWidth", "LineRenderer::get_endWidth"},
                                                  {"set_endWidth", "LineRenderer::set_endWidth"},
                                                  {"get_widthMultiplier", "LineRenderer::get_widthMultiplier"},
                                                  {"set_widthMultiplier", "LineRenderer::set_widthMultiplier"},
                                                  {"get_widthCurve", "LineRenderer::get_widthCurve"},
                                                  {"set_widthCurve", "LineRenderer::set_widthCurve"},
                                                  {"get_colorGradient", "LineRenderer::get_colorGradient"},
                                                  {"set_colorGradient", "LineRenderer::set_colorGradient"},
                                                  {"get_numCornerVertices", "LineRenderer::get_numCornerVertices"},
                                                  {"set_numCornerVertices", "LineRenderer::set_numCornerVertices"},
                                                  {"get_numCapVertices", "LineRenderer::get_numCapVertices"},
                                                  {"set_numCapVertices", "LineRenderer::set_numCapVertices"},
                                                  {"get_textureMode", "LineRenderer::get_textureMode"},
                                                  {"set_textureMode", "LineRenderer::set_textureMode"},
                                                  {"get_alignment", "LineRenderer::get_alignment"},
                                                  {"set_alignment", "LineRenderer::set_alignment"},
                                                  {"get_startColor", "LineRenderer::INTERNAL_get_startColor"},
                                                  {"set_startColor", "LineRenderer::INTERNAL_set_startColor"},
                                                  {"get_endColor", "LineRenderer::INTERNAL_get_endColor"},
                                                  {"set_endColor", "LineRenderer::INTERNAL_set_endColor"},
                                                  {"get_positionCount", "LineRenderer::get_positionCount"},
                                                  {"set_positionCount", "LineRenderer::set_positionCount"},
                                                  {"set_numPositions", "LineRenderer::set_numPositions"},
                                                  {"SetPosition", "LineRenderer::INTERNAL_CALL_SetPosition"},
                                                  {"GetPosition", "LineRenderer::INTERNAL_CALL_GetPosition"},
                                                  {"SetPositions", "LineRenderer::SetPositions"},
                                                  {"GetPositions", "LineRenderer::GetPositions"},
                                                  {"get_useWorldSpace", "LineRenderer::get_useWorldSpace"},
                                                  {"set_useWorldSpace", "LineRenderer::set_useWorldSpace"},
                                                  {"get_loop", "LineRenderer::get_loop"},
                                                  {"set_loop", "LineRenderer::set_loop"},
                                                  {"SetColors", "LineRenderer::INTERNAL_set_startColor"},
                                                  {"SetVertexCount", "LineRenderer::set_numPositions"},
                                              });
    ExpectReaches("DazazEngine.TrailRenderer", {
                                                   {"get_startWidth", "TrailRenderer::get_startWidth"},
                                                   {"set_startWidth", "TrailRenderer::set_startWidth"},
                                                   {"get_endWidth", "TrailRenderer::get_endWidth"},
                                                   {"set_endWidth", "TrailRenderer::set_endWidth"},
                                                   {"get_widthMultiplier", "TrailRenderer::get_widthMultiplier"},
                                                   {"set_widthMultiplier", "TrailRenderer::set_widthMultiplier"},
                                                   {"get_widthCurve", "TrailRenderer::get_widthCurve"},
                                                   {"set_widthCurve", "TrailRenderer::set_widthCurve"},
                                                   {"get_colorGradient", "TrailRenderer::get_colorGradient"},
                                                   {"set_colorGradient", "TrailRenderer::set_colorGradient"},
                                                   {"get_numCornerVertices", "TrailRenderer::get_numCornerVertices"},
                                                   {"set_numCornerVertices", "TrailRenderer::set_numCornerVertices"},
                                                   {"get_numCapVertices", "TrailRenderer::get_numCapVertices"},
                                                   {"set_numCapVertices", "TrailRenderer::set_numCapVertices"},
                                                   {"get_textureMode", "TrailRenderer::get_textureMode"},
                                                   {"set_textureMode", "TrailRenderer::set_textureMode"},
                                                   {"get_alignment", "TrailRenderer::get_alignment"},
                                                   {"set_alignment", "TrailRenderer::set_alignment"},
                                                   {"get_startColor", "TrailRenderer::INTERNAL_get_startColor"},
                                                   {"set_startColor", "TrailRenderer::INTERNAL_set_startColor"},
                                                   {"get_endColor", "TrailRenderer::INTERNAL_get_endColor"},
                                                   {"set_endColor", "TrailRenderer::INTERNAL_set_endColor"},
                                                   {"get_time", "TrailRenderer::get_time"},
                                                   {"set_time", "TrailRenderer::set_time"},
                                                   {"get_minVertexDistance", "TrailRenderer::get_minVertexDistance"},
                                                   {"set_minVertexDistance", "TrailRenderer::set_minVertexDistance"},
                                                   {"get_autodestruct", "TrailRenderer::get_autodestruct"},
                                                   {"set_autodestruct", "TrailRenderer::set_autodestruct"},
                                                   {"Clear", "TrailRenderer::Clear"},
                                                   {"get_positionCount", "TrailRenderer::get_positionCount"},
                                                   {"GetPosition", "TrailRenderer::INTERNAL_CALL_GetPosition"},
                                                   {"GetPositions", "TrailRenderer::GetPositions"},
                                               });
}

TEST_F(MemberCallTables, SpriteRenderer)
{
    ExpectReaches("DazazEngine.SpriteRenderer",
                  {
                      {"get_sprite", "SpriteRenderer::GetSprite_INTERNAL"},
                      {"set_sprite", "SpriteRenderer::SetSprite_INTERNAL"},
                      {"get_drawMode", "SpriteRenderer::get_drawMode"},
                      {"set_drawMode", "SpriteRenderer::set_drawMode"},
                      {"get_size", "SpriteRenderer::INTERNAL_get_size"},
                      {"set_size", "SpriteRenderer::INTERNAL_set_size"},
                      {"get_adaptiveModeThreshold", "SpriteRenderer::get_adaptiveModeThreshold"},
                      {"set_adaptiveModeThreshold", "SpriteRenderer::set_adaptiveModeThreshold"},
                      {"get_tileMode", "SpriteRenderer::get_tileMode"},
                      {"set_tileMode", "SpriteRenderer::set_tileMode"},
                      {"get_color", "SpriteRenderer::INTERNAL_get_color"},
                      {"set_color", "SpriteRenderer::INTERNAL_set_color"},
                      {"get_flipX", "SpriteRenderer::get_flipX"},
                      {"set_flipX", "SpriteRenderer::set_flipX"},
                      {"get_flipY", "SpriteRenderer::get_flipY"},
                      {"set_flipY", "SpriteRenderer::set_flipY"},
                  });
}

TEST_F(MemberCallTables, BillboardAsset)
{
    ExpectReaches("DazazEngine.BillboardAsset",
                  {
                      {"get_width", "BillboardAsset::get_width"},
                      {"set_width", "BillboardAsset::set_width"},
                      {"get_height", "BillboardAsset::get_height"},
                      {"set_height", "BillboardAsset::set_height"},
                      {"get_bottom", "BillboardAsset::get_bottom"},
                      {"set_bottom", "BillboardAsset::set_bottom"},
                      {"get_imageCount", "BillboardAsset::get_imageCount"},
                      {"get_vertexCount", "BillboardAsset::get_vertexCount"},
                      {"get_indexCount", "BillboardAsset::get_indexCount"},
                      {"get_material", "BillboardAsset::get_material"},
                      {"set_material", "BillboardAsset::set_material"},
                      {"GetImageTexCoords()", "BillboardAsset::GetImageTexCoords"},
                      {"SetImageTexCoords(Vector4[])", "BillboardAsset::SetImageTexCoords"},
                      {"GetVertices()", "BillboardAsset::GetVertices"},
                      {"SetVertices(Vector2[])", "BillboardAsset::SetVertices"},
                      {"GetIndices()", "BillboardAsset::GetIndices"},
                      {"SetIndices(UInt16[])", "BillboardAsset::SetIndices"},
                  });
    ExpectReaches("DazazEngine.BillboardRenderer", {
                                                       {"get_billboard", "BillboardRenderer::get_billboard"},
                                                       {"set_billboard", "BillboardRenderer::set_billboard"},
                                                   });
}

TEST_F(MemberCallTables, StaticBatchingHelper)
{
    ExpectReaches("DazazEngine.StaticBatchingHelper",
                  {
                      {"InternalCombineVertices", "StaticBatchingHelper::InternalCombineVertices"},
                      {"InternalCombineIndices", "StaticBatchingHelper::InternalCombineIndices"},
                  });
}

TEST_F(MemberCallTables, GUI)
{
    ExpectReaches("DazazEngine.GUIUtility",
                  {
                      {"CheckOnGUI", "GUIUtility::Internal_GetGUIDepth"},
                      {"GetDefaultSkin", "GUIUtility::Internal_GetDefaultSkin"},
                      {"BeginGUI", "GUIUtility::Internal_GetGUIDepth"},
                      {"EndGUI", "GUIUtility::Internal_ExitGUI"},
                      {"EndGUIFromException", "GUIUtility::Internal_ExitGUI"},
                      {"GetControlID(Int32,Int32)", "GUIUtility::GetControlID"},
                      {"GetControlID(Int32)", "GUIUtility::GetControlID"},
                      {"GetControlID(Int32,Int32,Rect)", "GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2"},
                      {"GetControlID(Int32,Rect)", "GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2"},
                      {"Internal_GetNextControlID2", "GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2"},
                      {"get_pixelsPerPoint", "GUIUtility::Internal_GetPixelsPerPoint"},
                      {"set_textFieldInput", "GUIUtility::set_textFieldInput"},
                      {"get_hotControl", "GUIUtility::Internal_GetHotControl"},
                      {"set_hotControl", "GUIUtility::Internal_SetHotControl"},
                      {"get_keyboardControl", "GUIUtility::Internal_GetKeyboardControl"},
                      {"set_keyboardControl", "GUIUtility::Internal_SetKeyboardControl"},
                      {"get_systemCopyBuffer", "GUIUtility::get_systemCopyBuffer"},
                      {"set_systemCopyBuffer", "GUIUtility::set_systemCopyBuffer"},
                      {"get_hasModalWindow", "GUIUtility::get_hasModalWindow"},
                      {"get_mouseUsed", "GUIUtility::get_mouseUsed"},
                      {"set_mouseUsed", "GUIUtility::set_mouseUsed"},
                  });
    ExpectReaches("DazazEngine.GUIClip", {
                                             {"GetMatrix", "GUIClip::INTERNAL_CALL_GetMatrix"},
                                             {"SetMatrix", "GUIClip::INTERNAL_CALL_SetMatrix"},
                                             {"Push", "GUIClip::INTERNAL_CALL_Internal_Push"},
                                             {"Internal_Pop", "GUIClip::Internal_Pop"},
                                             {"Unclip_Vector2", "GUIClip::INTERNAL_CALL_Unclip_Vector2"},
                                             {"Unclip", "GUIClip::INTERNAL_CALL_Unclip_Vector2"},
                                             {"Clip_Vector2", "GUIClip::INTERNAL_CALL_Clip_Vector2"},
                                             {"Clip", "GUIClip::INTERNAL_CALL_Clip_Vector2"},
                                         });
    ExpectReaches("DazazEngine.GUI",
                  {
                      {"get_tooltip", "GUI::Internal_GetTooltip"},
                      {"get_changed", "GUI::get_changed"},
                      {"set_changed", "GUI::set_changed"},
                      {"SetNextControlName", "GUI::SetNextControlName"},
                      {"GetNameOfFocusedControl", "GUI::GetNameOfFocusedControl"},
                      {"FocusControl", "GUI::FocusControl"},
                      {"Internal_DoWindow", "GUI::INTERNAL_CALL_Internal_DoWindow"},
                      {"Internal_DoModalWindow", "GUI::INTERNAL_CALL_Internal_DoModalWindow"},
                      {"DoWindow", "GUI::INTERNAL_CALL_Internal_DoWindow"},
                      {"DoModalWindow", "GUI::INTERNAL_CALL_Internal_DoModalWindow"},
                      {"DragWindow(Rect)", "GUI::INTERNAL_CALL_DragWindow"},
                      {"DragWindow()", "GUI::INTERNAL_CALL_DragWindow"},
                      {"BringWindowToFront", "GUI::BringWindowToFront"},
                      {"BringWindowToBack", "GUI::BringWindowToBack"},
                      {"FocusWindow", "GUI::FocusWindow"},
                      {"UnfocusWindow", "GUI::UnfocusWindow"},
                      {"get_enabled", "GUI::get_enabled"},
                      {"set_enabled", "GUI::set_enabled"},
                      {"get_depth", "GUI::get_depth"},
                      {"set_depth", "GUI::set_depth"},
                      {"get_color", "GUI::INTERNAL_get_color"},
                      {"set_color", "GUI::INTERNAL_set_color"},
                      {"get_backgroundColor", "GUI::INTERNAL_get_backgroundColor"},
                      {"set_backgroundColor", "GUI::INTERNAL_set_backgroundColor"},
                      {"get_contentColor", "GUI::INTERNAL_get_contentColor"},
                      {"set_contentColor", "GUI::INTERNAL_set_contentColor"},
                      {"get_usePageScrollbars", "GUI::get_usePageScrollbars"},
                      {"InternalRepaintEditorWindow", "GUI::InternalRepaintEditorWindow"},
                      {"set_tooltip", "GUI::Internal_SetTooltip"},
                      {"get_blendMaterial", "GUI::get_blendMaterial"},
                      {"get_blitMaterial", "GUI::get_blitMaterial"},
                      {"DoLabel", "GUI::INTERNAL_CALL_DoLabel"},
                      {"DoButton", "GUI::INTERNAL_CALL_DoButton"},
                      {"DoToggle", "GUI::INTERNAL_CALL_DoToggle"},
                      {"DrawTextureWithTexCoords(Rect,Texture,Rect,Boolean)", "GUIUtility::Internal_GetGUIDepth"},
                      {"BeginGroup(Rect,Texture)", "GUIStyle::Init"},
                      {"BeginGroup(Rect,GUIContent)", "GUIStyle::Init"},
                      {"BeginGroup(Rect,String,GUIStyle)", "GUIUtility::Internal_GetGUIDepth"},
                      {"BeginGroup(Rect,Texture,GUIStyle)", "GUIUtility::Internal_GetGUIDepth"},
                      {"BeginScrollView(Rect,Vector2,Rect,Boolean,Boolean)", "GUIUtility::Internal_GetGUIDepth"},
                      {"BeginScrollView(Rect,Vector2,Rect,GUIStyle,GUIStyle)", "GUIUtility::Internal_GetGUIDepth"},
                      {"BeginScrollView(Rect,Vector2,Rect,Boolean,Boolean,GUIStyle,GUIStyle)",
                       "GUIUtility::Internal_GetGUIDepth"},
                  });
}

TEST_F(MemberCallTables, Event)
{
    ExpectReaches("DazazEngine.Event", {
                                           {"get_rawType", "Event::get_rawType"},
                                           {"get_type", "Event::get_type"},
                                           {"set_type", "Event::set_type"},
                                           {"GetTypeForControl", "Event::GetTypeForControl"},
                                           {"get_mousePosition", "Event::Internal_GetMousePosition"},
                                           {"set_mousePosition", "Event::INTERNAL_CALL_Internal_SetMousePosition"},
                                           {"get_mouseDelta", "Event::Internal_GetMouseDelta"},
                                           {"set_mouseDelta", "Event::INTERNAL_CALL_Internal_SetMouseDelta"},
                                           {"get_button", "Event::get_button"},
                                           {"set_button", "Event::set_button"},
                                           {"get_modifiers", "Event::get_modifiers"},
                                           {"set_modifiers", "Event::set_modifiers"},
                                           {"get_pressure", "Event::get_pressure"},
                                           {"set_pressure", "Event::set_pressure"},
                                           {"get_clickCount", "Event::get_clickCount"},
                                           {"set_clickCount", "Event::set_clickCount"},
                                           {"get_character", "Event::get_character"},
                                           {"set_character", "Event::set_character"},
                                           {"get_commandName", "Event::get_commandName"},
                                           {"set_commandName", "Event::set_commandName"},
                                           {"get_keyCode", "Event::get_keyCode"},
                                           {"set_keyCode", "Event::set_keyCode"},
                                           {"get_displayIndex", "Event::get_displayIndex"},
                                           {"set_displayIndex", "Event::set_displayIndex"},
                                           {"get_shift", "Event::get_modifiers"},
                                           {"set_shift", "Event::get_modifiers"},
                                           {"get_control", "Event::get_modifiers"},
                                           {"set_control", "Event::get_modifiers"},
                                           {"get_alt", "Event::get_modifiers"},
                                           {"set_alt", "Event::get_modifiers"},
                                           {"get_command", "Event::get_modifiers"},
                                           {"set_command", "Event::get_modifiers"},
                                           {"get_numeric", "Event::get_modifiers"},
                                           {"set_numeric", "Event::get_modifiers"},
                                           {"get_capsLock", "Event::get_modifiers"},
                                           {"set_capsLock", "Event::get_modifiers"},
                                           {"get_functionKey", "Event::get_modifiers"},
                                           {"get_isKey", "Event::get_type"},
                                           {"get_isMouse", "Event::get_type"},
                                           {"get_isScrollWheel", "Event::get_type"},
                                           {"Internal_MakeMasterEventCurrent", "Event::Init"},
                                           {"PopEvent", "Event::PopEvent"},
                                           {"GetEventCount", "Event::GetEventCount"},
                                           {"KeyboardEvent", "Event::Init"},
                                           {"Use", "Event::get_type"},
                                           {"GetHashCode", "Event::get_type"},
                                           {"ToString", "Event::get_type"},
                                           {"Finalize", "Event::Cleanup"},
                                       });
}

TEST_F(MemberCallTables, GUIStyleState)
{
    ExpectReaches("DazazEngine.GUIStyleState", {
                                                   {"get_background", "GUIStyleState::GetBackgroundInternal"},
                                                   {"set_background", "GUIStyleState::SetBackgroundInternal"},
                                                   {"get_textColor", "GUIStyleState::INTERNAL_get_textColor"},
                                                   {"set_textColor", "GUIStyleState::INTERNAL_set_textColor"},
                                                   {"Finalize", "GUIStyleState::Cleanup"},
                                               });
    ExpectReaches("DazazEngine.GUIStyle",
                  {
                      {"InternalOnAfterDeserialize", "GUIStyle::GetFontInternalDuringLoadingThread"},
                      {"get_name", "GUIStyle::get_name"},
                      {"set_name", "GUIStyle::set_name"},
                      {"get_normal", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_hover", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_active", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_focused", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_onNormal", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_onHover", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_onActive", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_onFocused", "GUIStyle::INTERNAL_CALL_GetStyleStatePtr"},
                      {"get_border", "GUIStyle::INTERNAL_CALL_GetRectOffsetPtr"},
                      {"get_margin", "GUIStyle::INTERNAL_CALL_GetRectOffsetPtr"},
                      {"get_padding", "GUIStyle::INTERNAL_CALL_GetRectOffsetPtr"},
                      {"get_overflow", "GUIStyle::INTERNAL_CALL_GetRectOffsetPtr"},
                      {"get_imagePosition", "GUIStyle::get_imagePosition"},
                      {"set_imagePosition", "GUIStyle::set_imagePosition"},
                      {"get_alignment", "GUIStyle::get_alignment"},
                      {"set_alignment", "GUIStyle::set_alignment"},
                      {"get_wordWrap", "GUIStyle::get_wordWrap"},
                      {"set_wordWrap", "GUIStyle::set_wordWrap"},
                      {"get_clipping", "GUIStyle::get_clipping"},
                      {"set_clipping", "GUIStyle::set_clipping"},
                      {"get_contentOffset", "GUIStyle::INTERNAL_get_contentOffset"},
                      {"set_contentOffset", "GUIStyle::INTERNAL_set_contentOffset"},
                      {"get_clipOffset", "GUIStyle::INTERNAL_get_Internal_clipOffset"},
                      {"set_clipOffset", "GUIStyle::INTERNAL_set_Internal_clipOffset"},
                      {"get_Internal_clipOffset", "GUIStyle::INTERNAL_get_Internal_clipOffset"},
                      {"set_Internal_clipOffset", "GUIStyle::INTERNAL_set_Internal_clipOffset"},
                      {"get_fixedWidth", "GUIStyle::get_fixedWidth"},
                      {"set_fixedWidth", "GUIStyle::set_fixedWidth"},
                      {"get_fixedHeight", "GUIStyle::get_fixedHeight"},
                      {"set_fixedHeight", "GUIStyle::set_fixedHeight"},
                      {"get_stretchWidth", "GUIStyle::get_stretchWidth"},
                      {"set_stretchWidth", "GUIStyle::set_stretchWidth"},
                      {"get_stretchHeight", "GUIStyle::get_stretchHeight"},
                      {"set_stretchHeight", "GUIStyle::set_stretchHeight"},
                      {"get_fontSize", "GUIStyle::get_fontSize"},
                      {"set_fontSize", "GUIStyle::set_fontSize"},
                      {"get_fontStyle", "GUIStyle::get_fontStyle"},
                      {"set_fontStyle", "GUIStyle::set_fontStyle"},
                      {"get_richText", "GUIStyle::get_richText"},
                      {"set_richText", "GUIStyle::set_richText"},
                      {"get_font", "GUIStyle::GetFontInternal"},
                      {"set_font", "GUIStyle::SetFontInternal"},
                      {"get_lineHeight", "GUIStyle::Internal_GetLineHeight"},
                      {"get_isHeightDependantOnWidth", "GUIStyle::get_fixedHeight"},
                      {"Draw(Rect,Boolean,Boolean,Boolean,Boolean)", "GUIStyle::Internal_Draw"},
                      {"Draw(Rect,String,Boolean,Boolean,Boolean,Boolean)", "GUIStyle::Internal_Draw"},
                      {"Draw(Rect,Texture,Boolean,Boolean,Boolean,Boolean)", "GUIStyle::Internal_Draw"},
                      {"Draw(Rect,GUIContent,Boolean,Boolean,Boolean,Boolean)", "GUIStyle::Internal_Draw"},
                      {"Internal_Draw", "GUIStyle::Internal_Draw"},
                      {"Internal_Draw2", "GUIStyle::INTERNAL_CALL_Internal_Draw2"},
                      {"Internal_DrawPrefixLabel", "GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel"},
                      {"SetMouseTooltip", "GUIStyle::INTERNAL_CALL_SetMouseTooltip"},
                      {"GetCursorPixelPosition", "GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition"},
                      {"GetCursorStringIndex", "GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex"},
                      {"GetNumCharactersThatFitWithinWidth", "GUIStyle::Internal_GetNumCharactersThatFitWithinWidth"},
                      {"CalcSize", "GUIStyle::Internal_CalcSize"},
                      {"CalcSizeWithConstraints", "GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints"},
                      {"CalcScreenSize", "GUIStyle::INTERNAL_CALL_GetRectOffsetPtr"},
                      {"CalcHeight", "GUIStyle::Internal_CalcHeight"},
                      {"CalcMinMaxWidth", "GUIStyle::Internal_CalcMinMaxWidth"},
                      {"get_none", "GUIStyle::Init"},
                      {"ToString", "GUIStyle::get_name"},
                      {"Finalize", "GUIStyle::Cleanup"},
                  });
}

TEST_F(MemberCallTables, GUILayoutUtility)
{
    ExpectReaches("DazazEngine.GUILayoutUtility",
                  {
                      {"Internal_GetWindowRect", "GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect"},
                      {"Internal_MoveWindow", "GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow"},
                      {"GetRect(Single,Single,GUIStyle)", "RectOffset::Init"},
                      {"GetRect(Single,Single,Single,Single,GUIStyle)", "RectOffset::Init"},
                      {"GetRect(Single,Single,Single,Single,GUILayoutOption[])", "GUIStyle::Init"},
                      {"GetRect(Single,Single,Single,Single,GUIStyle,GUILayoutOption[])", "RectOffset::Init"},
                      {"GetAspectRect(Single,GUILayoutOption[])", "GUIStyle::Init"},
                      {"GetAspectRect(Single,GUIStyle,GUILayoutOption[])", "RectOffset::Init"},
                  });
}

TEST_F(MemberCallTables, QualitySettings)
{
    ExpectReaches("DazazEngine.QualitySettings",
                  {
                      {"get_names", "QualitySettings::get_names"},
                      {"GetQualityLevel", "QualitySettings::GetQualityLevel"},
                      {"SetQualityLevel(Int32,Boolean)", "QualitySettings::SetQualityLevel"},
                      {"SetQualityLevel(Int32)", "QualitySettings::SetQualityLevel"},
                      {"IncreaseLevel(Boolean)", "QualitySettings::IncreaseLevel"},
                      {"IncreaseLevel()", "QualitySettings::IncreaseLevel"},
                      {"DecreaseLevel(Boolean)", "QualitySettings::DecreaseLevel"},
                      {"DecreaseLevel()", "QualitySettings::DecreaseLevel"},
                      {"get_shadowCascade4Split", "QualitySettings::INTERNAL_get_shadowCascade4Split"},
                      {"set_shadowCascade4Split", "QualitySettings::INTERNAL_set_shadowCascade4Split"},
                      {"get_desiredColorSpace", "QualitySettings::get_desiredColorSpace"},
                      {"get_activeColorSpace", "QualitySettings::get_activeColorSpace"},
                      {"get_pixelLightCount", "QualitySettings::get_pixelLightCount"},
                      {"set_pixelLightCount", "QualitySettings::set_pixelLightCount"},
                      {"get_shadows", "QualitySettings::get_shadows"},
                      {"set_shadows", "QualitySettings::set_shadows"},
                      {"get_shadowProjection", "QualitySettings::get_shadowProjection"},
                      {"set_shadowProjection", "QualitySettings::set_shadowProjection"},
                      {"get_shadowCascades", "QualitySettings::get_shadowCascades"},
                      {"set_shadowCascades", "QualitySettings::set_shadowCascades"},
                      {"get_shadowDistance", "QualitySettings::get_shadowDistance"},
                      {"set_shadowDistance", "QualitySettings::set_shadowDistance"},
                      {"get_shadowResolution", "QualitySettings::get_shadowResolution"},
                      {"set_shadowResolution", "QualitySettings::set_shadowResolution"},
                      {"get_shadowNearPlaneOffset", "QualitySettings::get_shadowNearPlaneOffset"},
                      {"set_shadowNearPlaneOffset", "QualitySettings::set_shadowNearPlaneOffset"},
                      {"get_shadowCascade2Split", "QualitySettings::get_shadowCascade2Split"},
                      {"set_shadowCascade2Split", "QualitySettings::set_shadowCascade2Split"},
                      {"get_masterTextureLimit", "QualitySettings::get_masterTextureLimit"},
                      {"set_masterTextureLimit", "QualitySettings::set_masterTextureLimit"},
                      {"get_anisotropicFiltering", "QualitySettings::get_anisotropicFiltering"},
                      {"set_anisotropicFiltering", "QualitySettings::set_anisotropicFiltering"},
                      {"get_lodBias", "QualitySettings::get_lodBias"},
                      {"set_lodBias", "QualitySettings::set_lodBias"},
                      {"get_maximumLODLevel", "QualitySettings::get_maximumLODLevel"},
                      {"set_maximumLODLevel", "QualitySettings::set_maximumLODLevel"},
                      {"get_particleRaycastBudget", "QualitySettings::get_particleRaycastBudget"},
                      {"set_particleRaycastBudget", "QualitySettings::set_particleRaycastBudget"},
                      {"get_softParticles", "QualitySettings::get_softParticles"},
                      {"set_softParticles", "QualitySettings::set_softParticles"},
                      {"get_softVegetation", "QualitySettings::get_softVegetation"},
                      {"set_softVegetation", "QualitySettings::set_softVegetation"},
                      {"get_realtimeReflectionProbes", "QualitySettings::get_realtimeReflectionProbes"},
                      {"set_realtimeReflectionProbes", "QualitySettings::set_realtimeReflectionProbes"},
                      {"get_billboardsFaceCameraPosition", "QualitySettings::get_billboardsFaceCameraPosition"},
                      {"set_billboardsFaceCameraPosition", "QualitySettings::set_billboardsFaceCameraPosition"},
                      {"get_maxQueuedFrames", "QualitySettings::get_maxQueuedFrames"},
                      {"set_maxQueuedFrames", "QualitySettings::set_maxQueuedFrames"},
                      {"get_vSyncCount", "QualitySettings::get_vSyncCount"},
                      {"set_vSyncCount", "QualitySettings::set_vSyncCount"},
                      {"get_antiAliasing", "QualitySettings::get_antiAliasing"},
                      {"set_antiAliasing", "QualitySettings::set_antiAliasing"},
                      {"get_blendWeights", "QualitySettings::get_blendWeights"},
                      {"set_blendWeights", "QualitySettings::set_blendWeights"},
                      {"get_asyncUploadTimeSlice", "QualitySettings::get_asyncUploadTimeSlice"},
                      {"set_asyncUploadTimeSlice", "QualitySettings::set_asyncUploadTimeSlice"},
                      {"get_asyncUploadBufferSize", "QualitySettings::get_asyncUploadBufferSize"},
                      {"set_asyncUploadBufferSize", "QualitySettings::set_asyncUploadBufferSize"},
                  });
}

TEST_F(MemberCallTables, RenderSettings)
{
    ExpectReaches("DazazEngine.RenderSettings",
                  {
                      {"get_ambientProbe", "RenderSettings::INTERNAL_get_ambientProbe"},
                      {"set_ambientProbe", "RenderSettings::INTERNAL_set_ambientProbe"},
                      {"get_fog", "RenderSettings::get_fog"},
                      {"set_fog", "RenderSettings::set_fog"},
                      {"get_fogMode", "RenderSettings::get_fogMode"},
                      {"get_fogDensity", "RenderSettings::get_fogDensity"},
                      {"set_fogDensity", "RenderSettings::set_fogDensity"},
                      {"get_fogStartDistance", "RenderSettings::get_fogStartDistance"},
                      {"set_fogStartDistance", "RenderSettings::set_fogStartDistance"},
                      {"get_fogEndDistance", "RenderSettings::get_fogEndDistance"},
                      {"set_fogEndDistance", "RenderSettings::set_fogEndDistance"},
                      {"get_ambientMode", "RenderSettings::get_ambientMode"},
                      {"set_ambientMode", "RenderSettings::set_ambientMode"},
                      {"get_ambientIntensity", "RenderSettings::get_ambientIntensity"},
                      {"set_ambientIntensity", "RenderSettings::set_ambientIntensity"},
                      {"get_reflectionIntensity", "RenderSettings::get_reflectionIntensity"},
                      {"set_reflectionIntensity", "RenderSettings::set_reflectionIntensity"},
                      {"get_reflectionBounces", "RenderSettings::get_reflectionBounces"},
                      {"set_reflectionBounces", "RenderSettings::set_reflectionBounces"},
                      {"get_haloStrength", "RenderSettings::get_haloStrength"},
                      {"set_haloStrength", "RenderSettings::set_haloStrength"},
                      {"get_flareStrength", "RenderSettings::get_flareStrength"},
                      {"set_flareStrength", "RenderSettings::set_flareStrength"},
                      {"get_flareFadeSpeed", "RenderSettings::get_flareFadeSpeed"},
                      {"set_flareFadeSpeed", "RenderSettings::set_flareFadeSpeed"},
                      {"get_skybox", "RenderSettings::get_skybox"},
                      {"set_skybox", "RenderSettings::set_skybox"},
                      {"get_sun", "RenderSettings::get_sun"},
                      {"set_sun", "RenderSettings::set_sun"},
                      {"get_defaultReflectionMode", "RenderSettings::get_defaultReflectionMode"},
                      {"set_defaultReflectionMode", "RenderSettings::set_defaultReflectionMode"},
                      {"get_defaultReflectionResolution", "RenderSettings::get_defaultReflectionResolution"},
                      {"set_defaultReflectionResolution", "RenderSettings::set_defaultReflectionResolution"},
                      {"get_customReflection", "RenderSettings::get_customReflection"},
                      {"set_customReflection", "RenderSettings::set_customReflection"},
                      {"get_fogColor", "RenderSettings::INTERNAL_get_fogColor"},
                      {"set_fogColor", "RenderSettings::INTERNAL_set_fogColor"},
                      {"get_ambientSkyColor", "RenderSettings::INTERNAL_get_ambientSkyColor"},
                      {"set_ambientSkyColor", "RenderSettings::INTERNAL_set_ambientSkyColor"},
                      {"get_ambientEquatorColor", "RenderSettings::INTERNAL_get_ambientEquatorColor"},
                      {"set_ambientEquatorColor", "RenderSettings::INTERNAL_set_ambientEquatorColor"},
                      {"get_ambientGroundColor", "RenderSettings::INTERNAL_get_ambientGroundColor"},
                      {"set_ambientGroundColor", "RenderSettings::INTERNAL_set_ambientGroundColor"},
                      {"get_ambientLight", "RenderSettings::INTERNAL_get_ambientLight"},
                      {"set_ambientLight", "RenderSettings::INTERNAL_set_ambientLight"},
                      {"get_subtractiveShadowColor", "RenderSettings::INTERNAL_get_subtractiveShadowColor"},
                      {"set_subtractiveShadowColor", "RenderSettings::INTERNAL_set_subtractiveShadowColor"},
                  });
    ExpectReaches("DazazEngine.DynamicGI", {
                                               {"get_indirectScale", "DynamicGI::get_indirectScale"},
                                               {"set_indirectScale", "DynamicGI::set_indirectScale"},
                                               {"get_updateThreshold", "DynamicGI::get_updateThreshold"},
                                               {"set_updateThreshold", "DynamicGI::set_updateThreshold"},
                                               {"SetEmissive", "DynamicGI::INTERNAL_CALL_SetEmissive"},
                                               {"UpdateEnvironment", "DynamicGI::UpdateEnvironment"},
                                               {"get_synchronousMode", "DynamicGI::get_synchronousMode"},
                                               {"set_synchronousMode", "DynamicGI::set_synchronousMode"},
                                           });
}

TEST_F(MemberCallTables, Physics2D)
{
    ExpectReaches(
        "DazazEngine.Physics2D",
        {
            {"get_velocityIterations", "Physics2D::get_velocityIterations"},
            {"set_velocityIterations", "Physics2D::set_velocityIterations"},
            {"get_positionIterations", "Physics2D::get_positionIterations"},
            {"set_positionIterations", "Physics2D::set_positionIterations"},
            {"get_queriesHitTriggers", "Physics2D::get_queriesHitTriggers"},
            {"set_queriesHitTriggers", "Physics2D::set_queriesHitTriggers"},
            {"get_queriesStartInColliders", "Physics2D::get_queriesStartInColliders"},
            {"set_queriesStartInColliders", "Physics2D::set_queriesStartInColliders"},
            {"get_changeStopsCallbacks", "Physics2D::get_changeStopsCallbacks"},
            {"set_changeStopsCallbacks", "Physics2D::set_changeStopsCallbacks"},
            {"get_callbacksOnDisable", "Physics2D::get_callbacksOnDisable"},
            {"set_callbacksOnDisable", "Physics2D::set_callbacksOnDisable"},
            {"get_velocityThreshold", "Physics2D::get_velocityThreshold"},
            {"set_velocityThreshold", "Physics2D::set_velocityThreshold"},
            {"get_maxLinearCorrection", "Physics2D::get_maxLinearCorrection"},
            {"set_maxLinearCorrection", "Physics2D::set_maxLinearCorrection"},
            {"get_maxAngularCorrection", "Physics2D::get_maxAngularCorrection"},
            {"set_maxAngularCorrection", "Physics2D::set_maxAngularCorrection"},
            {"get_maxTranslationSpeed", "Physics2D::get_maxTranslationSpeed"},
            {"set_maxTranslationSpeed", "Physics2D::set_maxTranslationSpeed"},
            {"get_maxRotationSpeed", "Physics2D::get_maxRotationSpeed"},
            {"set_maxRotationSpeed", "Physics2D::set_maxRotationSpeed"},
            {"get_defaultContactOffset", "Physics2D::get_defaultContactOffset"},
            {"set_defaultContactOffset", "Physics2D::set_defaultContactOffset"},
            {"get_baumgarteScale", "Physics2D::get_baumgarteScale"},
            {"set_baumgarteScale", "Physics2D::set_baumgarteScale"},
            {"get_baumgarteTOIScale", "Physics2D::get_baumgarteTOIScale"},
            {"set_baumgarteTOIScale", "Physics2D::set_baumgarteTOIScale"},
            {"get_timeToSleep", "Physics2D::get_timeToSleep"},
            {"set_timeToSleep", "Physics2D::set_timeToSleep"},
            {"get_linearSleepTolerance", "Physics2D::get_linearSleepTolerance"},
            {"set_linearSleepTolerance", "Physics2D::set_linearSleepTolerance"},
            {"get_angularSleepTolerance", "Physics2D::get_angularSleepTolerance"},
            {"set_angularSleepTolerance", "Physics2D::set_angularSleepTolerance"},
            {"get_alwaysShowColliders", "Physics2D::get_alwaysShowColliders"},
            {"set_alwaysShowColliders", "Physics2D::set_alwaysShowColliders"},
            {"get_showColliderSleep", "Physics2D::get_showColliderSleep"},
            {"set_showColliderSleep", "Physics2D::set_showColliderSleep"},
            {"get_showColliderContacts", "Physics2D::get_showColliderContacts"},
            {"set_showColliderContacts", "Physics2D::set_showColliderContacts"},
            {"get_showColliderAABB", "Physics2D::get_showColliderAABB"},
            {"set_showColliderAABB", "Physics2D::set_showColliderAABB"},
            {"get_contactArrowScale", "Physics2D::get_contactArrowScale"},
            {"set_contactArrowScale", "Physics2D::set_contactArrowScale"},
            {"get_colliderAwakeColor", "Physics2D::INTERNAL_get_colliderAwakeColor"},
            {"set_colliderAwakeColor", "Physics2D::INTERNAL_set_colliderAwakeColor"},
            {"get_colliderAsleepColor", "Physics2D::INTERNAL_get_colliderAsleepColor"},
            {"set_colliderAsleepColor", "Physics2D::INTERNAL_set_colliderAsleepColor"},
            {"get_colliderContactColor", "Physics2D::INTERNAL_get_colliderContactColor"},
            {"set_colliderContactColor", "Physics2D::INTERNAL_set_colliderContactColor"},
            {"get_colliderAABBColor", "Physics2D::INTERNAL_get_colliderAABBColor"},
            {"set_colliderAABBColor", "Physics2D::INTERNAL_set_colliderAABBColor"},
            {"get_gravity", "Physics2D::INTERNAL_get_gravity"},
            {"set_gravity", "Physics2D::INTERNAL_set_gravity"},
            {"IgnoreCollision(Collider2D,Collider2D,Boolean)", "Physics2D::IgnoreCollision"},
            {"IgnoreCollision(Collider2D,Collider2D)", "Physics2D::IgnoreCollision"},
            {"GetIgnoreCollision", "Physics2D::GetIgnoreCollision"},
            {"IgnoreLayerCollision(Int32,Int32,Boolean)", "Physics2D::IgnoreLayerCollision"},
            {"IgnoreLayerCollision(Int32,Int32)", "Physics2D::IgnoreLayerCollision"},
            {"GetIgnoreLayerCollision", "Physics2D::GetIgnoreLayerCollision"},
            {"SetLayerCollisionMask", "Physics2D::SetLayerCollisionMask"},
            {"GetLayerCollisionMask", "Physics2D::GetLayerCollisionMask"},
            {"IsTouching(Collider2D,Collider2D)", "Physics2D::IsTouching"},
            {"IsTouching(Collider2D,Collider2D,ContactFilter2D)", "Physics2D::INTERNAL_CALL_Internal_IsTouching"},
            {"IsTouching(Collider2D,ContactFilter2D)", "Physics2D::INTERNAL_CALL_IsTouching"},
            {"IsTouchingLayers(Collider2D,Int32)", "Physics2D::IsTouchingLayers"},
            {"IsTouchingLayers(Collider2D)", "Physics2D::IsTouchingLayers"},
            {"Distance", "Physics2D::Distance"},
            {"GetColliderContacts", "Physics2D::INTERNAL_CALL_GetColliderContacts"},
            {"GetRigidbodyContacts", "Physics2D::INTERNAL_CALL_GetRigidbodyContacts"},
            {"GetColliderContactsCollidersOnly", "Physics2D::INTERNAL_CALL_GetColliderContactsCollidersOnly"},
            {"GetRigidbodyContactsCollidersOnly", "Physics2D::INTERNAL_CALL_GetRigidbodyContactsCollidersOnly"},
            {"GetContacts(Collider2D,ContactPoint2D[])", "Physics2D::INTERNAL_CALL_GetColliderContacts"},
            {"GetContacts(Collider2D,ContactFilter2D,ContactPoint2D[])",
             "Physics2D::INTERNAL_CALL_GetColliderContacts"},
            {"GetContacts(Collider2D,Collider2D[])", "Physics2D::INTERNAL_CALL_GetColliderContactsCollidersOnly"},
            {"GetContacts(Collider2D,ContactFilter2D,Collider2D[])",
             "Physics2D::INTERNAL_CALL_GetColliderContactsCollidersOnly"},
            {"GetContacts(Rigidbody2D,ContactPoint2D[])", "Physics2D::INTERNAL_CALL_GetRigidbodyContacts"},
            {"GetContacts(Rigidbody2D,ContactFilter2D,ContactPoint2D[])",
             "Physics2D::INTERNAL_CALL_GetRigidbodyContacts"},
            {"GetContacts(Rigidbody2D,Collider2D[])", "Physics2D::INTERNAL_CALL_GetRigidbodyContactsCollidersOnly"},
            {"GetContacts(Rigidbody2D,ContactFilter2D,Collider2D[])",
             "Physics2D::INTERNAL_CALL_GetRigidbodyContactsCollidersOnly"},
            {"GetColliderFromInstanceID", "Physics2D::GetColliderFromInstanceID"},
            {"GetRigidbodyFromInstanceID", "Physics2D::GetRigidbodyFromInstanceID"},
            {"Internal_GetRayIntersection", "Physics2D::INTERNAL_CALL_Internal_GetRayIntersection"},
            {"GetRayIntersection(Ray,Single,Int32)", "Physics2D::INTERNAL_CALL_Internal_GetRayIntersection"},
            {"GetRayIntersection(Ray,Single)", "Physics2D::INTERNAL_CALL_Internal_GetRayIntersection"},
            {"GetRayIntersection(Ray)", "Physics2D::INTERNAL_CALL_Internal_GetRayIntersection"},
            {"GetRayIntersectionAll(Ray,Single,Int32)", "Physics2D::INTERNAL_CALL_GetRayIntersectionAll"},
            {"GetRayIntersectionAll(Ray,Single)", "Physics2D::INTERNAL_CALL_GetRayIntersectionAll"},
            {"GetRayIntersectionAll(Ray)", "Physics2D::INTERNAL_CALL_GetRayIntersectionAll"},
            {"GetRayIntersectionNonAlloc(Ray,RaycastHit2D[],Single,Int32)",
             "Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc"},
            {"GetRayIntersectionNonAlloc(Ray,RaycastHit2D[],Single)",
             "Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc"},
            {"GetRayIntersectionNonAlloc(Ray,RaycastHit2D[])", "Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc"},
            {"OverlapCollider", "Physics2D::INTERNAL_CALL_OverlapCollider"},
            {"Internal_Linecast", "Physics2D::INTERNAL_CALL_Internal_Linecast"},
            {"Linecast(Vector2,Vector2,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"Linecast(Vector2,Vector2,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"Linecast(Vector2,Vector2,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"Linecast(Vector2,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"LinecastAll(Vector2,Vector2,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"LinecastAll(Vector2,Vector2,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"LinecastAll(Vector2,Vector2,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"LinecastAll(Vector2,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"LinecastNonAlloc(Vector2,Vector2,RaycastHit2D[],Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"LinecastNonAlloc(Vector2,Vector2,RaycastHit2D[],Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"LinecastNonAlloc(Vector2,Vector2,RaycastHit2D[],Int32)", "Physics2D::get_queriesHitTriggers"},
            {"LinecastNonAlloc(Vector2,Vector2,RaycastHit2D[])", "Physics2D::get_queriesHitTriggers"},
            {"Linecast(Vector2,Vector2,ContactFilter2D,RaycastHit2D[])",
             "Physics2D::INTERNAL_CALL_Internal_LinecastNonAlloc"},
            {"Internal_Raycast", "Physics2D::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Vector2,Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"Raycast(Vector2,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"Raycast(Vector2,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"Raycast(Vector2,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"Raycast(Vector2,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastAll(Vector2,Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastAll(Vector2,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastAll(Vector2,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastAll(Vector2,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastAll(Vector2,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastNonAlloc(Vector2,Vector2,RaycastHit2D[],Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"RaycastNonAlloc(Vector2,Vector2,RaycastHit2D[],Single,Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"RaycastNonAlloc(Vector2,Vector2,RaycastHit2D[],Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastNonAlloc(Vector2,Vector2,RaycastHit2D[],Single)", "Physics2D::get_queriesHitTriggers"},
            {"RaycastNonAlloc(Vector2,Vector2,RaycastHit2D[])", "Physics2D::get_queriesHitTriggers"},
            {"Raycast(Vector2,Vector2,ContactFilter2D,RaycastHit2D[],Single)",
             "Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc"},
            {"Raycast(Vector2,Vector2,ContactFilter2D,RaycastHit2D[])",
             "Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc"},
            {"Internal_CircleCast", "Physics2D::INTERNAL_CALL_Internal_CircleCast"},
            {"CircleCast(Vector2,Single,Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCast(Vector2,Single,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCast(Vector2,Single,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCast(Vector2,Single,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCast(Vector2,Single,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCastAll(Vector2,Single,Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCastAll(Vector2,Single,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCastAll(Vector2,Single,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCastAll(Vector2,Single,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCastAll(Vector2,Single,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCastNonAlloc(Vector2,Single,Vector2,RaycastHit2D[],Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CircleCastNonAlloc(Vector2,Single,Vector2,RaycastHit2D[],Single,Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CircleCastNonAlloc(Vector2,Single,Vector2,RaycastHit2D[],Single,Int32)",
             "Physics2D::get_queriesHitTriggers"},
            {"CircleCastNonAlloc(Vector2,Single,Vector2,RaycastHit2D[],Single)", "Physics2D::get_queriesHitTriggers"},
            {"CircleCastNonAlloc(Vector2,Single,Vector2,RaycastHit2D[])", "Physics2D::get_queriesHitTriggers"},
            {"CircleCast(Vector2,Single,Vector2,ContactFilter2D,RaycastHit2D[],Single)",
             "Physics2D::INTERNAL_CALL_Internal_CircleCastNonAlloc"},
            {"CircleCast(Vector2,Single,Vector2,ContactFilter2D,RaycastHit2D[])",
             "Physics2D::INTERNAL_CALL_Internal_CircleCastNonAlloc"},
            {"Internal_BoxCast", "Physics2D::INTERNAL_CALL_Internal_BoxCast"},
            {"BoxCast(Vector2,Vector2,Single,Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCast(Vector2,Vector2,Single,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCast(Vector2,Vector2,Single,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCast(Vector2,Vector2,Single,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCast(Vector2,Vector2,Single,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCastAll(Vector2,Vector2,Single,Vector2,Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"BoxCastAll(Vector2,Vector2,Single,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCastAll(Vector2,Vector2,Single,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCastAll(Vector2,Vector2,Single,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCastAll(Vector2,Vector2,Single,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"BoxCastNonAlloc(Vector2,Vector2,Single,Vector2,RaycastHit2D[],Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"BoxCastNonAlloc(Vector2,Vector2,Single,Vector2,RaycastHit2D[],Single,Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"BoxCastNonAlloc(Vector2,Vector2,Single,Vector2,RaycastHit2D[],Single,Int32)",
             "Physics2D::get_queriesHitTriggers"},
            {"BoxCastNonAlloc(Vector2,Vector2,Single,Vector2,RaycastHit2D[],Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"BoxCastNonAlloc(Vector2,Vector2,Single,Vector2,RaycastHit2D[])", "Physics2D::get_queriesHitTriggers"},
            {"BoxCast(Vector2,Vector2,Single,Vector2,ContactFilter2D,RaycastHit2D[],Single)",
             "Physics2D::INTERNAL_CALL_Internal_BoxCastNonAlloc"},
            {"BoxCast(Vector2,Vector2,Single,Vector2,ContactFilter2D,RaycastHit2D[])",
             "Physics2D::INTERNAL_CALL_Internal_BoxCastNonAlloc"},
            {"Internal_CapsuleCast", "Physics2D::INTERNAL_CALL_Internal_CapsuleCast"},
            {"CapsuleCast(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCast(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single,Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCast(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single,Int32)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCast(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCast(Vector2,Vector2,CapsuleDirection2D,Single,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastAll(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastAll(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single,Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastAll(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single,Int32)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastAll(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastAll(Vector2,Vector2,CapsuleDirection2D,Single,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,RaycastHit2D[],Single,Int32,Single,"
             "Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,RaycastHit2D[],Single,Int32,"
             "Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,RaycastHit2D[],Single,Int32)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,RaycastHit2D[],Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCastNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,RaycastHit2D[])",
             "Physics2D::get_queriesHitTriggers"},
            {"CapsuleCast(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,ContactFilter2D,RaycastHit2D[],Single)",
             "Physics2D::INTERNAL_CALL_Internal_CapsuleCastNonAlloc"},
            {"CapsuleCast(Vector2,Vector2,CapsuleDirection2D,Single,Vector2,ContactFilter2D,RaycastHit2D[])",
             "Physics2D::INTERNAL_CALL_Internal_CapsuleCastNonAlloc"},
            {"OverlapPoint(Vector2,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPoint(Vector2,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPoint(Vector2,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPoint(Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointAll(Vector2,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointAll(Vector2,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointAll(Vector2,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointAll(Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointNonAlloc(Vector2,Collider2D[],Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointNonAlloc(Vector2,Collider2D[],Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointNonAlloc(Vector2,Collider2D[],Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPointNonAlloc(Vector2,Collider2D[])", "Physics2D::get_queriesHitTriggers"},
            {"OverlapPoint(Vector2,ContactFilter2D,Collider2D[])",
             "Physics2D::INTERNAL_CALL_Internal_OverlapPointNonAlloc"},
            {"OverlapCircle(Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircle(Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircle(Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircle(Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleAll(Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleAll(Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleAll(Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleAll(Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleNonAlloc(Vector2,Single,Collider2D[],Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleNonAlloc(Vector2,Single,Collider2D[],Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleNonAlloc(Vector2,Single,Collider2D[],Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircleNonAlloc(Vector2,Single,Collider2D[])", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCircle(Vector2,Single,ContactFilter2D,Collider2D[])",
             "Physics2D::INTERNAL_CALL_Internal_OverlapCircleNonAlloc"},
            {"OverlapBox(Vector2,Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBox(Vector2,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBox(Vector2,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBox(Vector2,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxAll(Vector2,Vector2,Single,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxAll(Vector2,Vector2,Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxAll(Vector2,Vector2,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxAll(Vector2,Vector2,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxNonAlloc(Vector2,Vector2,Single,Collider2D[],Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxNonAlloc(Vector2,Vector2,Single,Collider2D[],Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxNonAlloc(Vector2,Vector2,Single,Collider2D[],Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBoxNonAlloc(Vector2,Vector2,Single,Collider2D[])", "Physics2D::get_queriesHitTriggers"},
            {"OverlapBox(Vector2,Vector2,Single,ContactFilter2D,Collider2D[])",
             "Physics2D::INTERNAL_CALL_Internal_OverlapBoxNonAlloc"},
            {"OverlapArea(Vector2,Vector2,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapArea(Vector2,Vector2,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapArea(Vector2,Vector2,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapArea(Vector2,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaAll(Vector2,Vector2,Int32,Single,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaAll(Vector2,Vector2,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaAll(Vector2,Vector2,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaAll(Vector2,Vector2)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaNonAlloc(Vector2,Vector2,Collider2D[],Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaNonAlloc(Vector2,Vector2,Collider2D[],Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaNonAlloc(Vector2,Vector2,Collider2D[],Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapAreaNonAlloc(Vector2,Vector2,Collider2D[])", "Physics2D::get_queriesHitTriggers"},
            {"OverlapArea(Vector2,Vector2,ContactFilter2D,Collider2D[])",
             "Physics2D::INTERNAL_CALL_Internal_OverlapAreaNonAlloc"},
            {"OverlapCapsule(Vector2,Vector2,CapsuleDirection2D,Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsule(Vector2,Vector2,CapsuleDirection2D,Single,Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsule(Vector2,Vector2,CapsuleDirection2D,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsule(Vector2,Vector2,CapsuleDirection2D,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleAll(Vector2,Vector2,CapsuleDirection2D,Single,Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleAll(Vector2,Vector2,CapsuleDirection2D,Single,Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleAll(Vector2,Vector2,CapsuleDirection2D,Single,Int32)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleAll(Vector2,Vector2,CapsuleDirection2D,Single)", "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Collider2D[],Int32,Single,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Collider2D[],Int32,Single)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Collider2D[],Int32)",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsuleNonAlloc(Vector2,Vector2,CapsuleDirection2D,Single,Collider2D[])",
             "Physics2D::get_queriesHitTriggers"},
            {"OverlapCapsule(Vector2,Vector2,CapsuleDirection2D,Single,ContactFilter2D,Collider2D[])",
             "Physics2D::INTERNAL_CALL_Internal_OverlapCapsuleNonAlloc"},
        });
}

TEST_F(MemberCallTables, Graphics)
{
    ExpectReaches(
        "DazazEngine.Graphics",
        {
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32)", "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera)", "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32)", "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock,Boolean)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock,Boolean,Boolean)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock,Boolean,Boolean,Boolean)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock,ShadowCastingMode)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock,ShadowCastingMode,Boolean)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock,ShadowCastingMode,Boolean,"
             "Object)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMesh(Mesh,Matrix4x4,Material,Int32,Camera,Int32,MaterialPropertyBlock,ShadowCastingMode,Boolean,"
             "Object,Boolean)",
             "Graphics::Internal_DrawMeshMatrix"},
            {"DrawMeshNow(Mesh,Vector3,Quaternion)", "Graphics::INTERNAL_CALL_Internal_DrawMeshNow1"},
            {"DrawMeshNow(Mesh,Vector3,Quaternion,Int32)", "Graphics::INTERNAL_CALL_Internal_DrawMeshNow1"},
            {"DrawMeshNow(Mesh,Matrix4x4)", "Graphics::INTERNAL_CALL_Internal_DrawMeshNow2"},
            {"DrawMeshNow(Mesh,Matrix4x4,Int32)", "Graphics::INTERNAL_CALL_Internal_DrawMeshNow2"},
            {"DrawProcedural(MeshTopology,Int32)", "Graphics::DrawProcedural"},
            {"DrawProcedural(MeshTopology,Int32,Int32)", "Graphics::DrawProcedural"},
            {"DrawProceduralIndirect(MeshTopology,ComputeBuffer)", "Graphics::DrawProceduralIndirect"},
            {"DrawProceduralIndirect(MeshTopology,ComputeBuffer,Int32)", "Graphics::DrawProceduralIndirect"},
            {"DrawTexture(Rect,Texture)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Material)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Material,Int32)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Int32,Int32,Int32,Int32)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Int32,Int32,Int32,Int32,Material)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Int32,Int32,Int32,Int32,Material,Int32)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Rect,Int32,Int32,Int32,Int32)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Rect,Int32,Int32,Int32,Int32,Material)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Rect,Int32,Int32,Int32,Int32,Material,Int32)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Rect,Int32,Int32,Int32,Int32,Color)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Rect,Int32,Int32,Int32,Int32,Color,Material)", "Graphics::Internal_DrawTexture"},
            {"DrawTexture(Rect,Texture,Rect,Int32,Int32,Int32,Int32,Color,Material,Int32)",
             "Graphics::Internal_DrawTexture"},
            {"Blit(Texture,RenderTexture)", "Graphics::Blit"},
            {"Blit(Texture,RenderTexture,Material)", "Graphics::Internal_BlitMaterial"},
            {"Blit(Texture,RenderTexture,Material,Int32)", "Graphics::Internal_BlitMaterial"},
            {"Blit(Texture,Material)", "Graphics::Internal_BlitMaterial"},
            {"Blit(Texture,Material,Int32)", "Graphics::Internal_BlitMaterial"},
            {"BlitMultiTap", "Graphics::Internal_BlitMultiTap"},
            {"CopyTexture(Texture,Texture)", "Graphics::CopyTexture_Full"},
            {"CopyTexture(Texture,Int32,Texture,Int32)", "Graphics::CopyTexture_Slice_AllMips"},
            {"CopyTexture(Texture,Int32,Int32,Texture,Int32,Int32)", "Graphics::CopyTexture_Slice"},
            {"CopyTexture(Texture,Int32,Int32,Int32,Int32,Int32,Int32,Texture,Int32,Int32,Int32,Int32)",
             "Graphics::CopyTexture_Region"},
            {"ConvertTexture(Texture,Texture)", "Graphics::ConvertTexture_Full"},
            {"ConvertTexture(Texture,Int32,Texture,Int32)", "Graphics::ConvertTexture_Slice"},
            {"ExecuteCommandBuffer", "Graphics::ExecuteCommandBuffer"},
            {"SetRenderTarget(RenderTexture)", "Graphics::Internal_SetNullRT"},
            {"SetRenderTarget(RenderTexture,Int32)", "Graphics::Internal_SetNullRT"},
            {"SetRenderTarget(RenderTexture,Int32,CubemapFace)", "Graphics::Internal_SetNullRT"},
            {"SetRenderTarget(RenderTexture,Int32,CubemapFace,Int32)", "Graphics::Internal_SetNullRT"},
            {"SetRenderTarget(RenderBuffer,RenderBuffer)", "Graphics::Internal_SetRTSimple"},
            {"SetRenderTarget(RenderBuffer,RenderBuffer,Int32)", "Graphics::Internal_SetRTSimple"},
            {"SetRenderTarget(RenderBuffer,RenderBuffer,Int32,CubemapFace)", "Graphics::Internal_SetRTSimple"},
            {"SetRenderTarget(RenderBuffer,RenderBuffer,Int32,CubemapFace,Int32)", "Graphics::Internal_SetRTSimple"},
            {"SetRenderTarget(RenderBuffer[],RenderBuffer)", "Graphics::Internal_SetMRTSimple"},
            {"get_activeColorBuffer", "Graphics::GetActiveColorBuffer"},
            {"get_activeDepthBuffer", "Graphics::GetActiveDepthBuffer"},
            {"SetRandomWriteTarget(Int32,RenderTexture)", "Graphics::Internal_SetRandomWriteTargetRT"},
            {"ClearRandomWriteTargets", "Graphics::ClearRandomWriteTargets"},
            {"get_activeTier", "Graphics::get_activeTier"},
            {"set_activeTier", "Graphics::set_activeTier"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera)", "Matrix4x4::INTERNAL_CALL_TRS"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera,Int32)", "Matrix4x4::INTERNAL_CALL_TRS"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera,Int32,MaterialPropertyBlock)",
             "Matrix4x4::INTERNAL_CALL_TRS"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera,Int32,MaterialPropertyBlock,Boolean)",
             "Matrix4x4::INTERNAL_CALL_TRS"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera,Int32,MaterialPropertyBlock,Boolean,Boolean)",
             "Matrix4x4::INTERNAL_CALL_TRS"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera,Int32,MaterialPropertyBlock,ShadowCastingMode)",
             "Matrix4x4::INTERNAL_CALL_TRS"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera,Int32,MaterialPropertyBlock,ShadowCastingMode,"
             "Boolean)",
             "Matrix4x4::INTERNAL_CALL_TRS"},
            {"DrawMesh(Mesh,Vector3,Quaternion,Material,Int32,Camera,Int32,MaterialPropertyBlock,ShadowCastingMode,"
             "Boolean,Object)",
             "Matrix4x4::INTERNAL_CALL_TRS"},
        });
}

TEST_F(MemberCallTables, GL)
{
    ExpectReaches("DazazEngine.GL", {
                                        {"Vertex3", "GL::Vertex3"},
                                        {"Vertex", "GL::INTERNAL_CALL_Vertex"},
                                        {"Color", "GL::INTERNAL_CALL_Color"},
                                        {"TexCoord", "GL::INTERNAL_CALL_TexCoord"},
                                        {"TexCoord2", "GL::TexCoord2"},
                                        {"TexCoord3", "GL::TexCoord3"},
                                        {"MultiTexCoord2", "GL::MultiTexCoord2"},
                                        {"MultiTexCoord3", "GL::MultiTexCoord3"},
                                        {"MultiTexCoord", "GL::INTERNAL_CALL_MultiTexCoord"},
                                        {"Begin", "GL::BeginInternal"},
                                        {"End", "GL::End"},
                                        {"LoadOrtho", "GL::LoadOrtho"},
                                        {"LoadPixelMatrix()", "GL::LoadPixelMatrix"},
                                        {"LoadPixelMatrix(Single,Single,Single,Single)", "GL::LoadPixelMatrixArgs"},
                                        {"Viewport", "GL::INTERNAL_CALL_Viewport"},
                                        {"LoadProjectionMatrix", "GL::INTERNAL_CALL_LoadProjectionMatrix"},
                                        {"LoadIdentity", "GL::LoadIdentity"},
                                        {"get_modelview", "GL::INTERNAL_get_modelview"},
                                        {"set_modelview", "GL::INTERNAL_set_modelview"},
                                        {"MultMatrix", "GL::INTERNAL_CALL_MultMatrix"},
                                        {"PushMatrix", "GL::PushMatrix"},
                                        {"PopMatrix", "GL::PopMatrix"},
                                        {"GetGPUProjectionMatrix", "GL::INTERNAL_CALL_GetGPUProjectionMatrix"},
                                        {"get_wireframe", "GL::get_wireframe"},
                                        {"set_wireframe", "GL::set_wireframe"},
                                        {"get_sRGBWrite", "GL::get_sRGBWrite"},
                                        {"set_sRGBWrite", "GL::set_sRGBWrite"},
                                        {"get_invertCulling", "GL::get_invertCulling"},
                                        {"set_invertCulling", "GL::set_invertCulling"},
                                        {"Flush", "GL::Flush"},
                                        {"RenderTargetBarrier", "GL::RenderTargetBarrier"},
                                        {"Clear(Boolean,Boolean,Color)", "GL::INTERNAL_CALL_Internal_Clear"},
                                        {"Clear(Boolean,Boolean,Color,Single)", "GL::INTERNAL_CALL_Internal_Clear"},
                                        {"Internal_Clear", "GL::INTERNAL_CALL_Internal_Clear"},
                                        {"ClearWithSkybox", "GL::ClearWithSkybox"},
                                        {"InvalidateState", "GL::InvalidateState"},
                                    });
    ExpectReaches("DazazEngine.Gizmos", {
                                            {"DrawLine", "Gizmos::INTERNAL_CALL_DrawLine"},
                                            {"DrawWireSphere", "Gizmos::INTERNAL_CALL_DrawWireSphere"},
                                            {"DrawSphere", "Gizmos::INTERNAL_CALL_DrawSphere"},
                                            {"DrawWireCube", "Gizmos::INTERNAL_CALL_DrawWireCube"},
                                            {"DrawCube", "Gizmos::INTERNAL_CALL_DrawCube"},
                                            {"get_color", "Gizmos::INTERNAL_get_color"},
                                            {"set_color", "Gizmos::INTERNAL_set_color"},
                                            {"set_matrix", "Gizmos::INTERNAL_set_matrix"},
                                        });
}

TEST_F(MemberCallTables, PhysicsComponents)
{
    ExpectReaches(
        "DazazEngine.Collider2D",
        {
            {"get_offset", "Collider2D::INTERNAL_get_offset"},
            {"set_offset", "Collider2D::INTERNAL_set_offset"},
            {"get_isTrigger", "Collider2D::get_isTrigger"},
            {"set_isTrigger", "Collider2D::set_isTrigger"},
            {"get_density", "Collider2D::get_density"},
            {"set_density", "Collider2D::set_density"},
            {"get_usedByEffector", "Collider2D::get_usedByEffector"},
            {"set_usedByEffector", "Collider2D::set_usedByEffector"},
            {"get_usedByComposite", "Collider2D::get_usedByComposite"},
            {"set_usedByComposite", "Collider2D::set_usedByComposite"},
            {"get_composite", "Collider2D::get_composite"},
            {"get_attachedRigidbody", "Collider2D::get_attachedRigidbody"},
            {"get_shapeCount", "Collider2D::get_shapeCount"},
            {"get_bounds", "Collider2D::INTERNAL_get_bounds"},
            {"get_friction", "Collider2D::get_friction"},
            {"get_bounciness", "Collider2D::get_bounciness"},
            {"get_sharedMaterial", "Collider2D::get_sharedMaterial"},
            {"set_sharedMaterial", "Collider2D::set_sharedMaterial"},
            {"IsTouching(Collider2D)", "Collider2D::IsTouching"},
            {"IsTouching(Collider2D,ContactFilter2D)", "Collider2D::INTERNAL_CALL_Internal_IsTouching"},
            {"IsTouching(ContactFilter2D)", "Collider2D::INTERNAL_CALL_IsTouching"},
            {"Internal_IsTouching", "Collider2D::INTERNAL_CALL_Internal_IsTouching"},
            {"IsTouchingLayers(Int32)", "Collider2D::IsTouchingLayers"},
            {"IsTouchingLayers()", "Collider2D::IsTouchingLayers"},
            {"OverlapPoint", "Collider2D::INTERNAL_CALL_OverlapPoint"},
            {"Internal_Raycast", "Collider2D::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Vector2,ContactFilter2D,RaycastHit2D[],Single)", "Collider2D::INTERNAL_CALL_Internal_Raycast"},
            {"Raycast(Vector2,ContactFilter2D,RaycastHit2D[])", "Collider2D::INTERNAL_CALL_Internal_Raycast"},
            {"Internal_Cast", "Collider2D::INTERNAL_CALL_Internal_Cast"},
            {"Cast(Vector2,ContactFilter2D,RaycastHit2D[],Single,Boolean)", "Collider2D::INTERNAL_CALL_Internal_Cast"},
            {"Cast(Vector2,ContactFilter2D,RaycastHit2D[],Single)", "Collider2D::INTERNAL_CALL_Internal_Cast"},
            {"Cast(Vector2,ContactFilter2D,RaycastHit2D[])", "Collider2D::INTERNAL_CALL_Internal_Cast"},
            {"OverlapCollider(ContactFilter2D,Collider2D[])", "Physics2D::INTERNAL_CALL_OverlapCollider"},
            {"Raycast(Vector2,RaycastHit2D[],Single,Int32,Single)", "Physics2D::get_queriesHitTriggers"},
            {"Raycast(Vector2,RaycastHit2D[],Single)", "Physics2D::get_queriesHitTriggers"},
            {"Cast(Vector2,RaycastHit2D[],Single)", "Component::get_gameObject"},
            {"GetContacts(ContactPoint2D[])", "Physics2D::INTERNAL_CALL_GetColliderContacts"},
            {"GetContacts(Collider2D[])", "Physics2D::INTERNAL_CALL_GetColliderContactsCollidersOnly"},
            {"GetContacts(ContactFilter2D,ContactPoint2D[])", "Physics2D::INTERNAL_CALL_GetColliderContacts"},
            {"GetContacts(ContactFilter2D,Collider2D[])", "Physics2D::INTERNAL_CALL_GetColliderContactsCollidersOnly"},
            {"Distance(Collider2D)", "Physics2D::Distance"},
        });
    ExpectReaches(
        "DazazEngine.Rigidbody2D",
        {
            {"get_rotation", "Rigidbody2D::get_rotation"},
            {"set_rotation", "Rigidbody2D::set_rotation"},
            {"get_angularVelocity", "Rigidbody2D::get_angularVelocity"},
            {"set_angularVelocity", "Rigidbody2D::set_angularVelocity"},
            {"get_useAutoMass", "Rigidbody2D::get_useAutoMass"},
            {"set_useAutoMass", "Rigidbody2D::set_useAutoMass"},
            {"get_mass", "Rigidbody2D::get_mass"},
            {"set_mass", "Rigidbody2D::set_mass"},
            {"get_inertia", "Rigidbody2D::get_inertia"},
            {"set_inertia", "Rigidbody2D::set_inertia"},
            {"get_drag", "Rigidbody2D::get_drag"},
            {"set_drag", "Rigidbody2D::set_drag"},
            {"get_angularDrag", "Rigidbody2D::get_angularDrag"},
            {"set_angularDrag", "Rigidbody2D::set_angularDrag"},
            {"get_gravityScale", "Rigidbody2D::get_gravityScale"},
            {"set_gravityScale", "Rigidbody2D::set_gravityScale"},
            {"get_bodyType", "Rigidbody2D::get_bodyType"},
            {"set_bodyType", "Rigidbody2D::set_bodyType"},
            {"get_useFullKinematicContacts", "Rigidbody2D::get_useFullKinematicContacts"},
            {"set_useFullKinematicContacts", "Rigidbody2D::set_useFullKinematicContacts"},
            {"get_freezeRotation", "Rigidbody2D::get_freezeRotation"},
            {"set_freezeRotation", "Rigidbody2D::set_freezeRotation"},
            {"get_constraints", "Rigidbody2D::get_constraints"},
            {"set_constraints", "Rigidbody2D::set_constraints"},
            {"get_simulated", "Rigidbody2D::get_simulated"},
            {"set_simulated", "Rigidbody2D::set_simulated"},
            {"get_interpolation", "Rigidbody2D::get_interpolation"},
            {"set_interpolation", "Rigidbody2D::set_interpolation"},
            {"get_sleepMode", "Rigidbody2D::get_sleepMode"},
            {"set_sleepMode", "Rigidbody2D::set_sleepMode"},
            {"get_collisionDetectionMode", "Rigidbody2D::get_collisionDetectionMode"},
            {"set_collisionDetectionMode", "Rigidbody2D::set_collisionDetectionMode"},
            {"get_position", "Rigidbody2D::INTERNAL_get_position"},
            {"set_position", "Rigidbody2D::INTERNAL_set_position"},
            {"get_velocity", "Rigidbody2D::INTERNAL_get_velocity"},
            {"set_velocity", "Rigidbody2D::INTERNAL_set_velocity"},
            {"get_centerOfMass", "Rigidbody2D::INTERNAL_get_centerOfMass"},
            {"set_centerOfMass", "Rigidbody2D::INTERNAL_set_centerOfMass"},
            {"GetPoint", "Rigidbody2D::INTERNAL_CALL_Internal_GetPoint"},
            {"Internal_GetPoint", "Rigidbody2D::INTERNAL_CALL_Internal_GetPoint"},
            {"GetRelativePoint", "Rigidbody2D::INTERNAL_CALL_Internal_GetRelativePoint"},
            {"Internal_GetRelativePoint", "Rigidbody2D::INTERNAL_CALL_Internal_GetRelativePoint"},
            {"GetVector", "Rigidbody2D::INTERNAL_CALL_Internal_GetVector"},
            {"Internal_GetVector", "Rigidbody2D::INTERNAL_CALL_Internal_GetVector"},
            {"GetRelativeVector", "Rigidbody2D::INTERNAL_CALL_Internal_GetRelativeVector"},
            {"Internal_GetRelativeVector", "Rigidbody2D::INTERNAL_CALL_Internal_GetRelativeVector"},
            {"GetPointVelocity", "Rigidbody2D::INTERNAL_CALL_Internal_GetPointVelocity"},
            {"Internal_GetPointVelocity", "Rigidbody2D::INTERNAL_CALL_Internal_GetPointVelocity"},
            {"GetRelativePointVelocity", "Rigidbody2D::INTERNAL_CALL_Internal_GetRelativePointVelocity"},
            {"Internal_GetRelativePointVelocity", "Rigidbody2D::INTERNAL_CALL_Internal_GetRelativePointVelocity"},
            {"get_worldCenterOfMass", "Rigidbody2D::INTERNAL_get_worldCenterOfMass"},
            {"get_attachedColliderCount", "Rigidbody2D::get_attachedColliderCount"},
            {"get_sharedMaterial", "Rigidbody2D::get_sharedMaterial"},
            {"set_sharedMaterial", "Rigidbody2D::set_sharedMaterial"},
            {"get_isKinematic", "Rigidbody2D::get_bodyType"},
            {"set_isKinematic", "Rigidbody2D::set_bodyType"},
            {"MovePosition", "Rigidbody2D::INTERNAL_CALL_MovePosition"},
            {"MoveRotation", "Rigidbody2D::INTERNAL_CALL_MoveRotation"},
            {"IsSleeping", "Rigidbody2D::IsSleeping"},
            {"IsAwake", "Rigidbody2D::IsAwake"},
            {"Sleep", "Rigidbody2D::Sleep"},
            {"WakeUp", "Rigidbody2D::WakeUp"},
            {"GetAttachedColliders", "Rigidbody2D::GetAttachedColliders"},
            {"IsTouching(Collider2D)", "Rigidbody2D::IsTouching"},
            {"IsTouching(Collider2D,ContactFilter2D)", "Rigidbody2D::INTERNAL_CALL_Internal_IsTouching"},
            {"IsTouching(ContactFilter2D)", "Rigidbody2D::INTERNAL_CALL_IsTouching"},
            {"Internal_IsTouching", "Rigidbody2D::INTERNAL_CALL_Internal_IsTouching"},
            {"IsTouchingLayers(Int32)", "Rigidbody2D::IsTouchingLayers"},
            {"IsTouchingLayers()", "Rigidbody2D::IsTouchingLayers"},
            {"OverlapPoint", "Rigidbody2D::INTERNAL_CALL_OverlapPoint"},
            {"OverlapCollider", "Rigidbody2D::INTERNAL_CALL_OverlapCollider"},
            {"Cast(Vector2,RaycastHit2D[],Single)", "Rigidbody2D::INTERNAL_CALL_Cast"},
            {"Cast(Vector2,RaycastHit2D[])", "Rigidbody2D::INTERNAL_CALL_Cast"},
            {"Cast(Vector2,ContactFilter2D,RaycastHit2D[],Single)", "Rigidbody2D::INTERNAL_CALL_Internal_Cast"},
            {"Cast(Vector2,ContactFilter2D,RaycastHit2D[])", "Rigidbody2D::INTERNAL_CALL_Internal_Cast"},
            {"Internal_Cast", "Rigidbody2D::INTERNAL_CALL_Internal_Cast"},
            {"Distance", "Rigidbody2D::Distance"},
            {"AddForce(Vector2,ForceMode2D)", "Rigidbody2D::INTERNAL_CALL_AddForce"},
            {"AddForce(Vector2)", "Rigidbody2D::INTERNAL_CALL_AddForce"},
            {"AddRelativeForce(Vector2,ForceMode2D)", "Rigidbody2D::INTERNAL_CALL_AddRelativeForce"},
            {"AddRelativeForce(Vector2)", "Rigidbody2D::INTERNAL_CALL_AddRelativeForce"},
            {"AddForceAtPosition(Vector2,Vector2,ForceMode2D)", "Rigidbody2D::INTERNAL_CALL_AddForceAtPosition"},
            {"AddForceAtPosition(Vector2,Vector2)", "Rigidbody2D::INTERNAL_CALL_AddForceAtPosition"},
            {"AddTorque(Single,ForceMode2D)", "Rigidbody2D::AddTorque"},
            {"AddTorque(Single)", "Rigidbody2D::AddTorque"},
            {"GetContacts(ContactPoint2D[])", "Physics2D::INTERNAL_CALL_GetRigidbodyContacts"},
            {"GetContacts(Collider2D[])", "Physics2D::INTERNAL_CALL_GetRigidbodyContactsCollidersOnly"},
            {"GetContacts(ContactFilter2D,ContactPoint2D[])", "Physics2D::INTERNAL_CALL_GetRigidbodyContacts"},
            {"GetContacts(ContactFilter2D,Collider2D[])", "Physics2D::INTERNAL_CALL_GetRigidbodyContactsCollidersOnly"},
        });
    ExpectReaches("DazazEngine.BoxCollider2D", {
                                                   {"get_size", "BoxCollider2D::INTERNAL_get_size"},
                                                   {"set_size", "BoxCollider2D::INTERNAL_set_size"},
                                                   {"get_edgeRadius", "BoxCollider2D::get_edgeRadius"},
                                                   {"set_edgeRadius", "BoxCollider2D::set_edgeRadius"},
                                                   {"get_autoTiling", "BoxCollider2D::get_autoTiling"},
                                                   {"set_autoTiling", "BoxCollider2D::set_autoTiling"},
                                               });
    ExpectReaches("DazazEngine.Joint2D", {
                                             {"get_connectedBody", "Joint2D::get_connectedBody"},
                                             {"set_connectedBody", "Joint2D::set_connectedBody"},
                                             {"get_enableCollision", "Joint2D::get_enableCollision"},
                                             {"set_enableCollision", "Joint2D::set_enableCollision"},
                                             {"get_breakForce", "Joint2D::get_breakForce"},
                                             {"set_breakForce", "Joint2D::set_breakForce"},
                                             {"get_breakTorque", "Joint2D::get_breakTorque"},
                                             {"set_breakTorque", "Joint2D::set_breakTorque"},
                                             {"GetReactionForce", "Joint2D::Internal_GetReactionForce"},
                                             {"GetReactionTorque", "Joint2D::INTERNAL_CALL_GetReactionTorque"},
                                         });
    ExpectReaches("DazazEngine.AnchoredJoint2D",
                  {
                      {"get_anchor", "AnchoredJoint2D::INTERNAL_get_anchor"},
                      {"set_anchor", "AnchoredJoint2D::INTERNAL_set_anchor"},
                      {"get_connectedAnchor", "AnchoredJoint2D::INTERNAL_get_connectedAnchor"},
                      {"set_connectedAnchor", "AnchoredJoint2D::INTERNAL_set_connectedAnchor"},
                      {"get_autoConfigureConnectedAnchor", "AnchoredJoint2D::get_autoConfigureConnectedAnchor"},
                      {"set_autoConfigureConnectedAnchor", "AnchoredJoint2D::set_autoConfigureConnectedAnchor"},
                  });
    ExpectReaches("DazazEngine.HingeJoint2D", {
                                                  {"get_useMotor", "HingeJoint2D::get_useMotor"},
                                                  {"set_useMotor", "HingeJoint2D::set_useMotor"},
                                                  {"get_useLimits", "HingeJoint2D::get_useLimits"},
                                                  {"set_useLimits", "HingeJoint2D::set_useLimits"},
                                                  {"get_motor", "HingeJoint2D::INTERNAL_get_motor"},
                                                  {"set_motor", "HingeJoint2D::INTERNAL_set_motor"},
                                                  {"get_limits", "HingeJoint2D::INTERNAL_get_limits"},
                                                  {"set_limits", "HingeJoint2D::INTERNAL_set_limits"},
                                                  {"get_limitState", "HingeJoint2D::get_limitState"},
                                                  {"get_referenceAngle", "HingeJoint2D::get_referenceAngle"},
                                                  {"get_jointAngle", "HingeJoint2D::get_jointAngle"},
                                                  {"get_jointSpeed", "HingeJoint2D::get_jointSpeed"},
                                                  {"GetMotorTorque", "HingeJoint2D::INTERNAL_CALL_GetMotorTorque"},
                                              });
    ExpectReaches("DazazEngine.PhysicsMaterial2D", {
                                                       {"Internal_Create", "PhysicsMaterial2D::Internal_Create"},
                                                       {"get_bounciness", "PhysicsMaterial2D::get_bounciness"},
                                                       {"set_bounciness", "PhysicsMaterial2D::set_bounciness"},
                                                       {"get_friction", "PhysicsMaterial2D::get_friction"},
                                                       {"set_friction", "PhysicsMaterial2D::set_friction"},
                                                   });
    ExpectReaches("DazazEngine.ConstantForce2D",
                  {
                      {"get_force", "ConstantForce2D::INTERNAL_get_force"},
                      {"set_force", "ConstantForce2D::INTERNAL_set_force"},
                      {"get_relativeForce", "ConstantForce2D::INTERNAL_get_relativeForce"},
                      {"set_relativeForce", "ConstantForce2D::INTERNAL_set_relativeForce"},
                      {"get_torque", "ConstantForce2D::get_torque"},
                      {"set_torque", "ConstantForce2D::set_torque"},
                  });
    ExpectReaches("DazazEngine.Effector2D", {
                                                {"get_useColliderMask", "Effector2D::get_useColliderMask"},
                                                {"set_useColliderMask", "Effector2D::set_useColliderMask"},
                                                {"get_colliderMask", "Effector2D::get_colliderMask"},
                                                {"set_colliderMask", "Effector2D::set_colliderMask"},
                                            });
    ExpectReaches("DazazEngine.AreaEffector2D", {
                                                    {"get_forceAngle", "AreaEffector2D::get_forceAngle"},
                                                    {"set_forceAngle", "AreaEffector2D::set_forceAngle"},
                                                    {"get_useGlobalAngle", "AreaEffector2D::get_useGlobalAngle"},
                                                    {"set_useGlobalAngle", "AreaEffector2D::set_useGlobalAngle"},
                                                    {"get_forceMagnitude", "AreaEffector2D::get_forceMagnitude"},
                                                    {"set_forceMagnitude", "AreaEffector2D::set_forceMagnitude"},
                                                    {"get_forceVariation", "AreaEffector2D::get_forceVariation"},
                                                    {"set_forceVariation", "AreaEffector2D::set_forceVariation"},
                                                    {"get_drag", "AreaEffector2D::get_drag"},
                                                    {"set_drag", "AreaEffector2D::set_drag"},
                                                    {"get_angularDrag", "AreaEffector2D::get_angularDrag"},
                                                    {"set_angularDrag", "AreaEffector2D::set_angularDrag"},
                                                    {"get_forceTarget", "AreaEffector2D::get_forceTarget"},
                                                    {"set_forceTarget", "AreaEffector2D::set_forceTarget"},
                                                });
    ExpectReaches("DazazEngine.BuoyancyEffector2D", {
                                                        {"get_surfaceLevel", "BuoyancyEffector2D::get_surfaceLevel"},
                                                        {"set_surfaceLevel", "BuoyancyEffector2D::set_surfaceLevel"},
                                                        {"get_density", "BuoyancyEffector2D::get_density"},
                                                        {"set_density", "BuoyancyEffector2D::set_density"},
                                                        {"get_linearDrag", "BuoyancyEffector2D::get_linearDrag"},
                                                        {"set_linearDrag", "BuoyancyEffector2D::set_linearDrag"},
                                                        {"get_angularDrag", "BuoyancyEffector2D::get_angularDrag"},
                                                        {"set_angularDrag", "BuoyancyEffector2D::set_angularDrag"},
                                                        {"get_flowAngle", "BuoyancyEffector2D::get_flowAngle"},
                                                        {"set_flowAngle", "BuoyancyEffector2D::set_flowAngle"},
                                                        {"get_flowMagnitude", "BuoyancyEffector2D::get_flowMagnitude"},
                                                        {"set_flowMagnitude", "BuoyancyEffector2D::set_flowMagnitude"},
                                                        {"get_flowVariation", "BuoyancyEffector2D::get_flowVariation"},
                                                        {"set_flowVariation", "BuoyancyEffector2D::set_flowVariation"},
                                                    });
    ExpectReaches("DazazEngine.PointEffector2D", {
                                                     {"get_forceMagnitude", "PointEffector2D::get_forceMagnitude"},
                                                     {"set_forceMagnitude", "PointEffector2D::set_forceMagnitude"},
                                                     {"get_forceVariation", "PointEffector2D::get_forceVariation"},
                                                     {"set_forceVariation", "PointEffector2D::set_forceVariation"},
                                                     {"get_distanceScale", "PointEffector2D::get_distanceScale"},
                                                     {"set_distanceScale", "PointEffector2D::set_distanceScale"},
                                                     {"get_drag", "PointEffector2D::get_drag"},
                                                     {"set_drag", "PointEffector2D::set_drag"},
                                                     {"get_angularDrag", "PointEffector2D::get_angularDrag"},
                                                     {"set_angularDrag", "PointEffector2D::set_angularDrag"},
                                                     {"get_forceSource", "PointEffector2D::get_forceSource"},
                                                     {"set_forceSource", "PointEffector2D::set_forceSource"},
                                                     {"get_forceTarget", "PointEffector2D::get_forceTarget"},
                                                     {"set_forceTarget", "PointEffector2D::set_forceTarget"},
                                                     {"get_forceMode", "PointEffector2D::get_forceMode"},
                                                     {"set_forceMode", "PointEffector2D::set_forceMode"},
                                                 });
    ExpectReaches("DazazEngine.PlatformEffector2D",
                  {
                      {"get_useOneWay", "PlatformEffector2D::get_useOneWay"},
                      {"set_useOneWay", "PlatformEffector2D::set_useOneWay"},
                      {"get_useOneWayGrouping", "PlatformEffector2D::get_useOneWayGrouping"},
                      {"set_useOneWayGrouping", "PlatformEffector2D::set_useOneWayGrouping"},
                      {"get_useSideFriction", "PlatformEffector2D::get_useSideFriction"},
                      {"set_useSideFriction", "PlatformEffector2D::set_useSideFriction"},
                      {"get_useSideBounce", "PlatformEffector2D::get_useSideBounce"},
                      {"set_useSideBounce", "PlatformEffector2D::set_useSideBounce"},
                      {"get_surfaceArc", "PlatformEffector2D::get_surfaceArc"},
                      {"set_surfaceArc", "PlatformEffector2D::set_surfaceArc"},
                      {"get_sideArc", "PlatformEffector2D::get_sideArc"},
                      {"set_sideArc", "PlatformEffector2D::set_sideArc"},
                      {"get_rotationalOffset", "PlatformEffector2D::get_rotationalOffset"},
                      {"set_rotationalOffset", "PlatformEffector2D::set_rotationalOffset"},
                  });
    ExpectReaches("DazazEngine.SurfaceEffector2D",
                  {
                      {"get_speed", "SurfaceEffector2D::get_speed"},
                      {"set_speed", "SurfaceEffector2D::set_speed"},
                      {"get_speedVariation", "SurfaceEffector2D::get_speedVariation"},
                      {"set_speedVariation", "SurfaceEffector2D::set_speedVariation"},
                      {"get_forceScale", "SurfaceEffector2D::get_forceScale"},
                      {"set_forceScale", "SurfaceEffector2D::set_forceScale"},
                      {"get_useContactForce", "SurfaceEffector2D::get_useContactForce"},
                      {"set_useContactForce", "SurfaceEffector2D::set_useContactForce"},
                      {"get_useFriction", "SurfaceEffector2D::get_useFriction"},
                      {"set_useFriction", "SurfaceEffector2D::set_useFriction"},
                      {"get_useBounce", "SurfaceEffector2D::get_useBounce"},
                      {"set_useBounce", "SurfaceEffector2D::set_useBounce"},
                  });
    ExpectReaches("DazazEngine.MeshCollider", {
                                                  {"get_sharedMesh", "MeshCollider::get_sharedMesh"},
                                                  {"set_sharedMesh", "MeshCollider::set_sharedMesh"},
                                                  {"get_convex", "MeshCollider::get_convex"},
                                                  {"set_convex", "MeshCollider::set_convex"},
                                                  {"get_inflateMesh", "MeshCollider::get_inflateMesh"},
                                                  {"set_inflateMesh", "MeshCollider::set_inflateMesh"},
                                                  {"get_skinWidth", "MeshCollider::get_skinWidth"},
                                                  {"set_skinWidth", "MeshCollider::set_skinWidth"},
                                              });
    ExpectReaches("DazazEngine.CapsuleCollider2D", {
                                                       {"get_size", "CapsuleCollider2D::INTERNAL_get_size"},
                                                       {"set_size", "CapsuleCollider2D::INTERNAL_set_size"},
                                                       {"get_direction", "CapsuleCollider2D::get_direction"},
                                                       {"set_direction", "CapsuleCollider2D::set_direction"},
                                                   });
    ExpectReaches("DazazEngine.EdgeCollider2D", {
                                                    {"Reset", "EdgeCollider2D::Reset"},
                                                    {"get_edgeRadius", "EdgeCollider2D::get_edgeRadius"},
                                                    {"set_edgeRadius", "EdgeCollider2D::set_edgeRadius"},
                                                    {"get_edgeCount", "EdgeCollider2D::get_edgeCount"},
                                                    {"get_pointCount", "EdgeCollider2D::get_pointCount"},
                                                    {"get_points", "EdgeCollider2D::get_points"},
                                                    {"set_points", "EdgeCollider2D::set_points"},
                                                });
    ExpectReaches("DazazEngine.CircleCollider2D", {
                                                      {"get_radius", "CircleCollider2D::get_radius"},
                                                      {"set_radius", "CircleCollider2D::set_radius"},
                                                  });
    ExpectReaches("DazazEngine.CompositeCollider2D",
                  {
                      {"get_geometryType", "CompositeCollider2D::get_geometryType"},
                      {"set_geometryType", "CompositeCollider2D::set_geometryType"},
                      {"get_generationType", "CompositeCollider2D::get_generationType"},
                      {"set_generationType", "CompositeCollider2D::set_generationType"},
                      {"get_vertexDistance", "CompositeCollider2D::get_vertexDistance"},
                      {"set_vertexDistance", "CompositeCollider2D::set_vertexDistance"},
                      {"get_edgeRadius", "CompositeCollider2D::get_edgeRadius"},
                      {"set_edgeRadius", "CompositeCollider2D::set_edgeRadius"},
                      {"get_pathCount", "CompositeCollider2D::get_pathCount"},
                      {"get_pointCount", "CompositeCollider2D::get_pointCount"},
                      {"GenerateGeometry", "CompositeCollider2D::INTERNAL_CALL_GenerateGeometry"},
                      {"Internal_GetPathPointCount", "CompositeCollider2D::Internal_GetPathPointCount"},
                      {"Internal_GetPath", "CompositeCollider2D::Internal_GetPath"},
                      {"GetPathPointCount", "CompositeCollider2D::get_pathCount"},
                      {"GetPath", "CompositeCollider2D::get_pathCount"},
                  });
    ExpectReaches("DazazEngine.PolygonCollider2D",
                  {
                      {"get_points", "PolygonCollider2D::get_points"},
                      {"set_points", "PolygonCollider2D::set_points"},
                      {"GetPath", "PolygonCollider2D::GetPath"},
                      {"SetPath", "PolygonCollider2D::SetPath"},
                      {"get_pathCount", "PolygonCollider2D::get_pathCount"},
                      {"set_pathCount", "PolygonCollider2D::set_pathCount"},
                      {"GetTotalPointCount", "PolygonCollider2D::GetTotalPointCount"},
                      {"get_autoTiling", "PolygonCollider2D::get_autoTiling"},
                      {"set_autoTiling", "PolygonCollider2D::set_autoTiling"},
                      {"CreatePrimitive(Int32,Vector2,Vector2)", "PolygonCollider2D::INTERNAL_CALL_CreatePrimitive"},
                      {"CreatePrimitive(Int32,Vector2)", "PolygonCollider2D::INTERNAL_CALL_CreatePrimitive"},
                      {"CreatePrimitive(Int32)", "PolygonCollider2D::INTERNAL_CALL_CreatePrimitive"},
                  });
    ExpectReaches("DazazEngine.DistanceJoint2D",
                  {
                      {"get_autoConfigureDistance", "DistanceJoint2D::get_autoConfigureDistance"},
                      {"set_autoConfigureDistance", "DistanceJoint2D::set_autoConfigureDistance"},
                      {"get_distance", "DistanceJoint2D::get_distance"},
                      {"set_distance", "DistanceJoint2D::set_distance"},
                      {"get_maxDistanceOnly", "DistanceJoint2D::get_maxDistanceOnly"},
                      {"set_maxDistanceOnly", "DistanceJoint2D::set_maxDistanceOnly"},
                  });
    ExpectReaches("DazazEngine.FrictionJoint2D", {
                                                     {"get_maxForce", "FrictionJoint2D::get_maxForce"},
                                                     {"set_maxForce", "FrictionJoint2D::set_maxForce"},
                                                     {"get_maxTorque", "FrictionJoint2D::get_maxTorque"},
                                                     {"set_maxTorque", "FrictionJoint2D::set_maxTorque"},
                                                 });
    ExpectReaches("DazazEngine.RelativeJoint2D",
                  {
                      {"get_maxForce", "RelativeJoint2D::get_maxForce"},
                      {"set_maxForce", "RelativeJoint2D::set_maxForce"},
                      {"get_maxTorque", "RelativeJoint2D::get_maxTorque"},
                      {"set_maxTorque", "RelativeJoint2D::set_maxTorque"},
                      {"get_correctionScale", "RelativeJoint2D::get_correctionScale"},
                      {"set_correctionScale", "RelativeJoint2D::set_correctionScale"},
                      {"get_autoConfigureOffset", "RelativeJoint2D::get_autoConfigureOffset"},
                      {"set_autoConfigureOffset", "RelativeJoint2D::set_autoConfigureOffset"},
                      {"get_linearOffset", "RelativeJoint2D::INTERNAL_get_linearOffset"},
                      {"set_linearOffset", "RelativeJoint2D::INTERNAL_set_linearOffset"},
                      {"get_angularOffset", "RelativeJoint2D::get_angularOffset"},
                      {"set_angularOffset", "RelativeJoint2D::set_angularOffset"},
                      {"get_target", "RelativeJoint2D::INTERNAL_get_target"},
                  });
    ExpectReaches("DazazEngine.CharacterController",
                  {
                      {"SimpleMove", "CharacterController::INTERNAL_CALL_SimpleMove"},
                      {"Move", "CharacterController::INTERNAL_CALL_Move"},
                      {"get_isGrounded", "CharacterController::get_isGrounded"},
                      {"get_velocity", "CharacterController::INTERNAL_get_velocity"},
                      {"get_collisionFlags", "CharacterController::get_collisionFlags"},
                      {"get_radius", "CharacterController::get_radius"},
                      {"set_radius", "CharacterController::set_radius"},
                      {"get_height", "CharacterController::get_height"},
                      {"set_height", "CharacterController::set_height"},
                      {"get_center", "CharacterController::INTERNAL_get_center"},
                      {"set_center", "CharacterController::INTERNAL_set_center"},
                      {"get_slopeLimit", "CharacterController::get_slopeLimit"},
                      {"set_slopeLimit", "CharacterController::set_slopeLimit"},
                      {"get_stepOffset", "CharacterController::get_stepOffset"},
                      {"set_stepOffset", "CharacterController::set_stepOffset"},
                      {"get_skinWidth", "CharacterController::get_skinWidth"},
                      {"set_skinWidth", "CharacterController::set_skinWidth"},
                      {"get_minMoveDistance", "CharacterController::get_minMoveDistance"},
                      {"set_minMoveDistance", "CharacterController::set_minMoveDistance"},
                      {"get_detectCollisions", "CharacterController::get_detectCollisions"},
                      {"set_detectCollisions", "CharacterController::set_detectCollisions"},
                      {"get_enableOverlapRecovery", "CharacterController::get_enableOverlapRecovery"},
                      {"set_enableOverlapRecovery", "CharacterController::set_enableOverlapRecovery"},
                  });
    ExpectReaches("DazazEngine.WheelCollider",
                  {
                      {"get_center", "WheelCollider::INTERNAL_get_center"},
                      {"set_center", "WheelCollider::INTERNAL_set_center"},
                      {"get_radius", "WheelCollider::get_radius"},
                      {"set_radius", "WheelCollider::set_radius"},
                      {"get_suspensionDistance", "WheelCollider::get_suspensionDistance"},
                      {"set_suspensionDistance", "WheelCollider::set_suspensionDistance"},
                      {"get_suspensionSpring", "WheelCollider::INTERNAL_get_suspensionSpring"},
                      {"set_suspensionSpring", "WheelCollider::INTERNAL_set_suspensionSpring"},
                      {"get_forceAppPointDistance", "WheelCollider::get_forceAppPointDistance"},
                      {"set_forceAppPointDistance", "WheelCollider::set_forceAppPointDistance"},
                      {"get_mass", "WheelCollider::get_mass"},
                      {"set_mass", "WheelCollider::set_mass"},
                      {"get_wheelDampingRate", "WheelCollider::get_wheelDampingRate"},
                      {"set_wheelDampingRate", "WheelCollider::set_wheelDampingRate"},
                      {"get_forwardFriction", "WheelCollider::INTERNAL_get_forwardFriction"},
                      {"set_forwardFriction", "WheelCollider::INTERNAL_set_forwardFriction"},
                      {"get_sidewaysFriction", "WheelCollider::INTERNAL_get_sidewaysFriction"},
                      {"set_sidewaysFriction", "WheelCollider::INTERNAL_set_sidewaysFriction"},
                      {"get_motorTorque", "WheelCollider::get_motorTorque"},
                      {"set_motorTorque", "WheelCollider::set_motorTorque"},
                      {"get_brakeTorque", "WheelCollider::get_brakeTorque"},
                      {"set_brakeTorque", "WheelCollider::set_brakeTorque"},
                      {"get_steerAngle", "WheelCollider::get_steerAngle"},
                      {"set_steerAngle", "WheelCollider::set_steerAngle"},
                      {"get_isGrounded", "WheelCollider::get_isGrounded"},
                      {"ConfigureVehicleSubsteps", "WheelCollider::ConfigureVehicleSubsteps"},
                      {"get_sprungMass", "WheelCollider::get_sprungMass"},
                      {"GetGroundHit", "WheelCollider::GetGroundHit"},
                      {"GetWorldPose", "WheelCollider::GetWorldPose"},
                      {"get_rpm", "WheelCollider::get_rpm"},
                  });
    ExpectReaches("DazazEngine.Cloth", {
                                           {"get_sleepThreshold", "Cloth::get_sleepThreshold"},
                                           {"set_sleepThreshold", "Cloth::set_sleepThreshold"},
                                           {"get_bendingStiffness", "Cloth::get_bendingStiffness"},
                                           {"set_bendingStiffness", "Cloth::set_bendingStiffness"},
                                           {"get_stretchingStiffness", "Cloth::get_stretchingStiffness"},
                                           {"set_stretchingStiffness", "Cloth::set_stretchingStiffness"},
                                           {"get_damping", "Cloth::get_damping"},
                                           {"set_damping", "Cloth::set_damping"},
                                           {"get_externalAcceleration", "Cloth::INTERNAL_get_externalAcceleration"},
                                           {"set_externalAcceleration", "Cloth::INTERNAL_set_externalAcceleration"},
                                           {"get_randomAcceleration", "Cloth::INTERNAL_get_randomAcceleration"},
                                           {"set_randomAcceleration", "Cloth::INTERNAL_set_randomAcceleration"},
                                           {"get_useGravity", "Cloth::get_useGravity"},
                                           {"set_useGravity", "Cloth::set_useGravity"},
                                           {"get_enabled", "Cloth::get_enabled"},
                                           {"set_enabled", "Cloth::set_enabled"},
                                           {"get_vertices", "Cloth::get_vertices"},
                                           {"get_normals", "Cloth::get_normals"},
                                           {"get_friction", "Cloth::get_friction"},
                                           {"set_friction", "Cloth::set_friction"},
                                           {"get_collisionMassScale", "Cloth::get_collisionMassScale"},
                                           {"set_collisionMassScale", "Cloth::set_collisionMassScale"},
                                           {"get_useContinuousCollision", "Cloth::get_useContinuousCollision"},
                                           {"set_useContinuousCollision", "Cloth::set_useContinuousCollision"},
                                           {"get_useVirtualParticles", "Cloth::get_useVirtualParticles"},
                                           {"set_useVirtualParticles", "Cloth::set_useVirtualParticles"},
                                           {"ClothClearTransformMotion", "Cloth::INTERNAL_CALL_ClearTransformMotion"},
                                           {"get_coefficients", "Cloth::get_coefficients"},
                                           {"set_coefficients", "Cloth::set_coefficients"},
                                           {"get_worldVelocityScale", "Cloth::get_worldVelocityScale"},
                                           {"set_worldVelocityScale", "Cloth::set_worldVelocityScale"},
                                           {"get_worldAccelerationScale", "Cloth::get_worldAccelerationScale"},
                                           {"set_worldAccelerationScale", "Cloth::set_worldAccelerationScale"},
                                           {"SetEnabledFading(Boolean,Single)", "Cloth::SetEnabledFading"},
                                           {"SetEnabledFading(Boolean)", "Cloth::SetEnabledFading"},
                                           {"get_solverFrequency", "Cloth::get_solverFrequency"},
                                           {"set_solverFrequency", "Cloth::set_solverFrequency"},
                                           {"get_capsuleColliders", "Cloth::get_capsuleColliders"},
                                           {"set_capsuleColliders", "Cloth::set_capsuleColliders"},
                                           {"get_sphereColliders", "Cloth::get_sphereColliders"},
                                           {"set_sphereColliders", "Cloth::set_sphereColliders"},
                                       });
    ExpectReaches("DazazEngine.SliderJoint2D", {
                                                   {"get_autoConfigureAngle", "SliderJoint2D::get_autoConfigureAngle"},
                                                   {"set_autoConfigureAngle", "SliderJoint2D::set_autoConfigureAngle"},
                                                   {"get_angle", "SliderJoint2D::get_angle"},
                                                   {"set_angle", "SliderJoint2D::set_angle"},
                                                   {"get_useMotor", "SliderJoint2D::get_useMotor"},
                                                   {"set_useMotor", "SliderJoint2D::set_useMotor"},
                                                   {"get_useLimits", "SliderJoint2D::get_useLimits"},
                                                   {"set_useLimits", "SliderJoint2D::set_useLimits"},
                                                   {"get_motor", "SliderJoint2D::INTERNAL_get_motor"},
                                                   {"set_motor", "SliderJoint2D::INTERNAL_set_motor"},
                                                   {"get_limits", "SliderJoint2D::INTERNAL_get_limits"},
                                                   {"set_limits", "SliderJoint2D::INTERNAL_set_limits"},
                                                   {"get_limitState", "SliderJoint2D::get_limitState"},
                                                   {"get_referenceAngle", "SliderJoint2D::get_referenceAngle"},
                                                   {"get_jointTranslation", "SliderJoint2D::get_jointTranslation"},
                                                   {"get_jointSpeed", "SliderJoint2D::get_jointSpeed"},
                                                   {"GetMotorForce", "SliderJoint2D::INTERNAL_CALL_GetMotorForce"},
                                               });
    ExpectReaches("DazazEngine.SpringJoint2D",
                  {
                      {"get_autoConfigureDistance", "SpringJoint2D::get_autoConfigureDistance"},
                      {"set_autoConfigureDistance", "SpringJoint2D::set_autoConfigureDistance"},
                      {"get_distance", "SpringJoint2D::get_distance"},
                      {"set_distance", "SpringJoint2D::set_distance"},
                      {"get_dampingRatio", "SpringJoint2D::get_dampingRatio"},
                      {"set_dampingRatio", "SpringJoint2D::set_dampingRatio"},
                      {"get_frequency", "SpringJoint2D::get_frequency"},
                      {"set_frequency", "SpringJoint2D::set_frequency"},
                  });
    ExpectReaches("DazazEngine.TargetJoint2D",
                  {
                      {"get_anchor", "TargetJoint2D::INTERNAL_get_anchor"},
                      {"set_anchor", "TargetJoint2D::INTERNAL_set_anchor"},
                      {"get_target", "TargetJoint2D::INTERNAL_get_target"},
                      {"set_target", "TargetJoint2D::INTERNAL_set_target"},
                      {"get_autoConfigureTarget", "TargetJoint2D::get_autoConfigureTarget"},
                      {"set_autoConfigureTarget", "TargetJoint2D::set_autoConfigureTarget"},
                      {"get_maxForce", "TargetJoint2D::get_maxForce"},
                      {"set_maxForce", "TargetJoint2D::set_maxForce"},
                      {"get_dampingRatio", "TargetJoint2D::get_dampingRatio"},
                      {"set_dampingRatio", "TargetJoint2D::set_dampingRatio"},
                      {"get_frequency", "TargetJoint2D::get_frequency"},
                      {"set_frequency", "TargetJoint2D::set_frequency"},
                  });
    ExpectReaches("DazazEngine.FixedJoint2D", {
                                                  {"get_dampingRatio", "FixedJoint2D::get_dampingRatio"},
                                                  {"set_dampingRatio", "FixedJoint2D::set_dampingRatio"},
                                                  {"get_frequency", "FixedJoint2D::get_frequency"},
                                                  {"set_frequency", "FixedJoint2D::set_frequency"},
                                                  {"get_referenceAngle", "FixedJoint2D::get_referenceAngle"},
                                              });
    ExpectReaches("DazazEngine.WheelJoint2D", {
                                                  {"get_suspension", "WheelJoint2D::INTERNAL_get_suspension"},
                                                  {"set_suspension", "WheelJoint2D::INTERNAL_set_suspension"},
                                                  {"get_useMotor", "WheelJoint2D::get_useMotor"},
                                                  {"set_useMotor", "WheelJoint2D::set_useMotor"},
                                                  {"get_motor", "WheelJoint2D::INTERNAL_get_motor"},
                                                  {"set_motor", "WheelJoint2D::INTERNAL_set_motor"},
                                                  {"get_jointTranslation", "WheelJoint2D::get_jointTranslation"},
                                                  {"get_jointLinearSpeed", "WheelJoint2D::get_jointLinearSpeed"},
                                                  {"get_jointSpeed", "WheelJoint2D::get_jointSpeed"},
                                                  {"get_jointAngle", "WheelJoint2D::get_jointAngle"},
                                                  {"GetMotorTorque", "WheelJoint2D::INTERNAL_CALL_GetMotorTorque"},
                                              });
}

TEST_F(MemberCallTables, PhysicsJoints)
{
    ExpectReaches("DazazEngine.Joint",
                  {
                      {"get_connectedBody", "Joint::get_connectedBody"},
                      {"set_connectedBody", "Joint::set_connectedBody"},
                      {"get_axis", "Joint::INTERNAL_get_axis"},
                      {"set_axis", "Joint::INTERNAL_set_axis"},
                      {"get_anchor", "Joint::INTERNAL_get_anchor"},
                      {"set_anchor", "Joint::INTERNAL_set_anchor"},
                      {"get_connectedAnchor", "Joint::INTERNAL_get_connectedAnchor"},
                      {"set_connectedAnchor", "Joint::INTERNAL_set_connectedAnchor"},
                      {"get_autoConfigureConnectedAnchor", "Joint::get_autoConfigureConnectedAnchor"},
                      {"set_autoConfigureConnectedAnchor", "Joint::set_autoConfigureConnectedAnchor"},
                      {"get_breakForce", "Joint::get_breakForce"},
                      {"set_breakForce", "Joint::set_breakForce"},
                      {"get_breakTorque", "Joint::get_breakTorque"},
                      {"set_breakTorque", "Joint::set_breakTorque"},
                      {"get_enableCollision", "Joint::get_enableCollision"},
                      {"set_enableCollision", "Joint::set_enableCollision"},
                      {"get_enablePreprocessing", "Joint::get_enablePreprocessing"},
                      {"set_enablePreprocessing", "Joint::set_enablePreprocessing"},
                      {"get_currentForce", "Joint::INTERNAL_get_currentForce"},
                      {"get_currentTorque", "Joint::INTERNAL_get_currentTorque"},
                  });
    ExpectReaches("DazazEngine.ConfigurableJoint",
                  {
                      {"get_secondaryAxis", "ConfigurableJoint::INTERNAL_get_secondaryAxis"},
                      {"set_secondaryAxis", "ConfigurableJoint::INTERNAL_set_secondaryAxis"},
                      {"get_xMotion", "ConfigurableJoint::get_xMotion"},
                      {"set_xMotion", "ConfigurableJoint::set_xMotion"},
                      {"get_yMotion", "ConfigurableJoint::get_yMotion"},
                      {"set_yMotion", "ConfigurableJoint::set_yMotion"},
                      {"get_zMotion", "ConfigurableJoint::get_zMotion"},
                      {"set_zMotion", "ConfigurableJoint::set_zMotion"},
                      {"get_angularXMotion", "ConfigurableJoint::get_angularXMotion"},
                      {"set_angularXMotion", "ConfigurableJoint::set_angularXMotion"},
                      {"get_angularYMotion", "ConfigurableJoint::get_angularYMotion"},
                      {"set_angularYMotion", "ConfigurableJoint::set_angularYMotion"},
                      {"get_angularZMotion", "ConfigurableJoint::get_angularZMotion"},
                      {"set_angularZMotion", "ConfigurableJoint::set_angularZMotion"},
                      {"get_linearLimitSpring", "ConfigurableJoint::INTERNAL_get_linearLimitSpring"},
                      {"set_linearLimitSpring", "ConfigurableJoint::INTERNAL_set_linearLimitSpring"},
                      {"get_angularXLimitSpring", "ConfigurableJoint::INTERNAL_get_angularXLimitSpring"},
                      {"set_angularXLimitSpring", "ConfigurableJoint::INTERNAL_set_angularXLimitSpring"},
                      {"get_angularYZLimitSpring", "ConfigurableJoint::INTERNAL_get_angularYZLimitSpring"},
                      {"set_angularYZLimitSpring", "ConfigurableJoint::INTERNAL_set_angularYZLimitSpring"},
                      {"get_linearLimit", "ConfigurableJoint::INTERNAL_get_linearLimit"},
                      {"set_linearLimit", "ConfigurableJoint::INTERNAL_set_linearLimit"},
                      {"get_lowAngularXLimit", "ConfigurableJoint::INTERNAL_get_lowAngularXLimit"},
                      {"set_lowAngularXLimit", "ConfigurableJoint::INTERNAL_set_lowAngularXLimit"},
                      {"get_highAngularXLimit", "ConfigurableJoint::INTERNAL_get_highAngularXLimit"},
                      {"set_highAngularXLimit", "ConfigurableJoint::INTERNAL_set_highAngularXLimit"},
                      {"get_angularYLimit", "ConfigurableJoint::INTERNAL_get_angularYLimit"},
                      {"set_angularYLimit", "ConfigurableJoint::INTERNAL_set_angularYLimit"},
                      {"get_angularZLimit", "ConfigurableJoint::INTERNAL_get_angularZLimit"},
                      {"set_angularZLimit", "ConfigurableJoint::INTERNAL_set_angularZLimit"},
                      {"get_targetPosition", "ConfigurableJoint::INTERNAL_get_targetPosition"},
                      {"set_targetPosition", "ConfigurableJoint::INTERNAL_set_targetPosition"},
                      {"get_targetVelocity", "ConfigurableJoint::INTERNAL_get_targetVelocity"},
                      {"set_targetVelocity", "ConfigurableJoint::INTERNAL_set_targetVelocity"},
                      {"get_xDrive", "ConfigurableJoint::INTERNAL_get_xDrive"},
                      {"set_xDrive", "ConfigurableJoint::INTERNAL_set_xDrive"},
                      {"get_yDrive", "ConfigurableJoint::INTERNAL_get_yDrive"},
                      {"set_yDrive", "ConfigurableJoint::INTERNAL_set_yDrive"},
                      {"get_zDrive", "ConfigurableJoint::INTERNAL_get_zDrive"},
                      {"set_zDrive", "ConfigurableJoint::INTERNAL_set_zDrive"},
                      {"get_targetRotation", "ConfigurableJoint::INTERNAL_get_targetRotation"},
                      {"set_targetRotation", "ConfigurableJoint::INTERNAL_set_targetRotation"},
                      {"get_targetAngularVelocity", "ConfigurableJoint::INTERNAL_get_targetAngularVelocity"},
                      {"set_targetAngularVelocity", "ConfigurableJoint::INTERNAL_set_targetAngularVelocity"},
                      {"get_rotationDriveMode", "ConfigurableJoint::get_rotationDriveMode"},
                      {"set_rotationDriveMode", "ConfigurableJoint::set_rotationDriveMode"},
                      {"get_angularXDrive", "ConfigurableJoint::INTERNAL_get_angularXDrive"},
                      {"set_angularXDrive", "ConfigurableJoint::INTERNAL_set_angularXDrive"},
                      {"get_angularYZDrive", "ConfigurableJoint::INTERNAL_get_angularYZDrive"},
                      {"set_angularYZDrive", "ConfigurableJoint::INTERNAL_set_angularYZDrive"},
                      {"get_slerpDrive", "ConfigurableJoint::INTERNAL_get_slerpDrive"},
                      {"set_slerpDrive", "ConfigurableJoint::INTERNAL_set_slerpDrive"},
                      {"get_projectionMode", "ConfigurableJoint::get_projectionMode"},
                      {"set_projectionMode", "ConfigurableJoint::set_projectionMode"},
                      {"get_projectionDistance", "ConfigurableJoint::get_projectionDistance"},
                      {"set_projectionDistance", "ConfigurableJoint::set_projectionDistance"},
                      {"get_projectionAngle", "ConfigurableJoint::get_projectionAngle"},
                      {"set_projectionAngle", "ConfigurableJoint::set_projectionAngle"},
                      {"get_configuredInWorldSpace", "ConfigurableJoint::get_configuredInWorldSpace"},
                      {"set_configuredInWorldSpace", "ConfigurableJoint::set_configuredInWorldSpace"},
                      {"get_swapBodies", "ConfigurableJoint::get_swapBodies"},
                      {"set_swapBodies", "ConfigurableJoint::set_swapBodies"},
                  });
    ExpectReaches("DazazEngine.HingeJoint", {
                                                {"get_motor", "HingeJoint::INTERNAL_get_motor"},
                                                {"set_motor", "HingeJoint::INTERNAL_set_motor"},
                                                {"get_limits", "HingeJoint::INTERNAL_get_limits"},
                                                {"set_limits", "HingeJoint::INTERNAL_set_limits"},
                                                {"get_spring", "HingeJoint::INTERNAL_get_spring"},
                                                {"set_spring", "HingeJoint::INTERNAL_set_spring"},
                                                {"get_useMotor", "HingeJoint::get_useMotor"},
                                                {"set_useMotor", "HingeJoint::set_useMotor"},
                                                {"get_useLimits", "HingeJoint::get_useLimits"},
                                                {"set_useLimits", "HingeJoint::set_useLimits"},
                                                {"get_useSpring", "HingeJoint::get_useSpring"},
                                                {"set_useSpring", "HingeJoint::set_useSpring"},
                                                {"get_velocity", "HingeJoint::get_velocity"},
                                                {"get_angle", "HingeJoint::get_angle"},
                                            });
    ExpectReaches("DazazEngine.SpringJoint", {
                                                 {"get_spring", "SpringJoint::get_spring"},
                                                 {"set_spring", "SpringJoint::set_spring"},
                                                 {"get_damper", "SpringJoint::get_damper"},
                                                 {"set_damper", "SpringJoint::set_damper"},
                                                 {"get_minDistance", "SpringJoint::get_minDistance"},
                                                 {"set_minDistance", "SpringJoint::set_minDistance"},
                                                 {"get_maxDistance", "SpringJoint::get_maxDistance"},
                                                 {"set_maxDistance", "SpringJoint::set_maxDistance"},
                                                 {"get_tolerance", "SpringJoint::get_tolerance"},
                                                 {"set_tolerance", "SpringJoint::set_tolerance"},
                                             });
    ExpectReaches("DazazEngine.CharacterJoint",
                  {
                      {"get_swingAxis", "CharacterJoint::INTERNAL_get_swingAxis"},
                      {"set_swingAxis", "CharacterJoint::INTERNAL_set_swingAxis"},
                      {"get_twistLimitSpring", "CharacterJoint::INTERNAL_get_twistLimitSpring"},
                      {"set_twistLimitSpring", "CharacterJoint::INTERNAL_set_twistLimitSpring"},
                      {"get_swingLimitSpring", "CharacterJoint::INTERNAL_get_swingLimitSpring"},
                      {"set_swingLimitSpring", "CharacterJoint::INTERNAL_set_swingLimitSpring"},
                      {"get_lowTwistLimit", "CharacterJoint::INTERNAL_get_lowTwistLimit"},
                      {"set_lowTwistLimit", "CharacterJoint::INTERNAL_set_lowTwistLimit"},
                      {"get_highTwistLimit", "CharacterJoint::INTERNAL_get_highTwistLimit"},
                      {"set_highTwistLimit", "CharacterJoint::INTERNAL_set_highTwistLimit"},
                      {"get_swing1Limit", "CharacterJoint::INTERNAL_get_swing1Limit"},
                      {"set_swing1Limit", "CharacterJoint::INTERNAL_set_swing1Limit"},
                      {"get_swing2Limit", "CharacterJoint::INTERNAL_get_swing2Limit"},
                      {"set_swing2Limit", "CharacterJoint::INTERNAL_set_swing2Limit"},
                      {"get_enableProjection", "CharacterJoint::get_enableProjection"},
                      {"set_enableProjection", "CharacterJoint::set_enableProjection"},
                      {"get_projectionDistance", "CharacterJoint::get_projectionDistance"},
                      {"set_projectionDistance", "CharacterJoint::set_projectionDistance"},
                      {"get_projectionAngle", "CharacterJoint::get_projectionAngle"},
                      {"set_projectionAngle", "CharacterJoint::set_projectionAngle"},
                  });
}

TEST_F(MemberCallTables, PropertyName)
{
    ExpectReaches("DazazEngine.PropertyNameUtils",
                  {
                      {"PropertyNameFromString", "PropertyNameUtils::PropertyNameFromString_Injected"},
                  });
}

TEST_F(MemberCallTables, HumanPoseHandler)
{
    ExpectReaches("DazazEngine.Avatar", {
                                            {"get_isValid", "Avatar::get_isValid"},
                                            {"get_isHuman", "Avatar::get_isHuman"},
                                        });
    ExpectReaches("DazazEngine.HumanPoseHandler",
                  {
                      {"Dispose", "HumanPoseHandler::Dispose"},
                      {"Internal_GetHumanPose", "HumanPoseHandler::INTERNAL_CALL_Internal_GetHumanPose"},
                      {"Internal_SetHumanPose", "HumanPoseHandler::INTERNAL_CALL_Internal_SetHumanPose"},
                  });
}

TEST_F(MemberCallTables, AnimatorOverrideController)
{
    ExpectReaches("DazazEngine.AnimatorOverrideController",
                  {
                      {"get_runtimeAnimatorController", "AnimatorOverrideController::get_runtimeAnimatorController"},
                      {"set_runtimeAnimatorController", "AnimatorOverrideController::set_runtimeAnimatorController"},
                      {"get_Item(String)", "AnimatorOverrideController::Internal_GetClipByName"},
                      {"set_Item(String,AnimationClip)", "AnimatorOverrideController::Internal_SetClipByName"},
                      {"get_Item(AnimationClip)", "AnimatorOverrideController::Internal_GetClip"},
                      {"set_Item(AnimationClip,AnimationClip)", "AnimatorOverrideController::Internal_SetClip"},
                      {"Internal_SetClip", "AnimatorOverrideController::Internal_SetClip"},
                      {"SendNotification", "AnimatorOverrideController::SendNotification"},
                      {"Internal_GetOriginalClip", "AnimatorOverrideController::Internal_GetOriginalClip"},
                      {"Internal_GetOverrideClip", "AnimatorOverrideController::Internal_GetOverrideClip"},
                      {"get_overridesCount", "AnimatorOverrideController::get_overridesCount"},
                  });
}

TEST_F(MemberCallTables, AvatarMask)
{
    ExpectReaches("DazazEngine.AvatarMask", {
                                                {"GetHumanoidBodyPartActive", "AvatarMask::GetHumanoidBodyPartActive"},
                                                {"SetHumanoidBodyPartActive", "AvatarMask::SetHumanoidBodyPartActive"},
                                                {"get_transformCount", "AvatarMask::get_transformCount"},
                                                {"set_transformCount", "AvatarMask::set_transformCount"},
                                                {"GetTransformPath", "AvatarMask::GetTransformPath"},
                                                {"SetTransformPath", "AvatarMask::SetTransformPath"},
                                                {"GetTransformActive", "AvatarMask::GetTransformActive"},
                                                {"SetTransformActive", "AvatarMask::SetTransformActive"},
                                            });
}

TEST_F(MemberCallTables, AvatarBuilder)
{
    ExpectReaches("DazazEngine.AvatarBuilder", {
                                                   {"BuildGenericAvatar", "AvatarBuilder::BuildGenericAvatar"},
                                               });
}

TEST_F(MemberCallTables, HumanTrait)
{
    ExpectReaches("DazazEngine.HumanTrait", {
                                                {"get_MuscleCount", "HumanTrait::get_MuscleCount"},
                                                {"get_MuscleName", "HumanTrait::get_MuscleName"},
                                                {"get_BoneCount", "HumanTrait::get_BoneCount"},
                                                {"get_BoneName", "HumanTrait::get_BoneName"},
                                                {"MuscleFromBone", "HumanTrait::MuscleFromBone"},
                                                {"BoneFromMuscle", "HumanTrait::BoneFromMuscle"},
                                                {"RequiredBone", "HumanTrait::RequiredBone"},
                                                {"get_RequiredBoneCount", "HumanTrait::get_RequiredBoneCount"},
                                                {"GetMuscleDefaultMin", "HumanTrait::GetMuscleDefaultMin"},
                                                {"GetMuscleDefaultMax", "HumanTrait::GetMuscleDefaultMax"},
                                                {"GetParentBone", "HumanTrait::GetParentBone"},
                                            });
}

TEST_F(MemberCallTables, AnimatorUtility)
{
    ExpectReaches("DazazEngine.AnimatorUtility",
                  {
                      {"OptimizeTransformHierarchy", "AnimatorUtility::OptimizeTransformHierarchy"},
                      {"DeoptimizeTransformHierarchy", "AnimatorUtility::DeoptimizeTransformHierarchy"},
                  });
}

// Properties with storage of their own: each written through its setter
// and read back through its getter, one table per class, every row written
// before any is read.
using managed_member_table::ExpectRoundTrips;
using managed_member_table::RoundTripOrder;

TEST_F(MemberCallTables, SmallValueTypesRoundTrips)
{
    ExpectRoundTrips("DazazEngine.Ray", {
                                            {"origin", 2},
                                        });
    ExpectRoundTrips("DazazEngine.Ray2D", {
                                              {"origin", 2},
                                          });
    ExpectRoundTrips("DazazEngine.Rect",
                     {
                         {"x", 2},
                         {"y", 3},
                         {"width", 4},
                         {"height", 5},
                         {"position", 6},
                         {"xMin", 7},
                         {"yMin", 8},
                         {"min", 9},
                         {"xMax", 10},
                         {"yMax", 11},
                         {"max", 12},
                         {"center", 13},
                         {"size", 14},
                     },
                     RoundTripOrder::kEachInTurn);
    ExpectRoundTrips("DazazEngine.RaycastHit", {
                                                   {"point", 2},
                                                   {"normal", 3},
                                                   {"distance", 4},
                                               });
    ExpectRoundTrips("DazazEngine.RaycastHit2D", {
                                                     {"centroid", 2},
                                                     {"point", 3},
                                                     {"normal", 4},
                                                     {"distance", 5},
                                                     {"fraction", 6},
                                                 });
}

TEST_F(MemberCallTables, AnimationCurveRoundTrips)
{
    ExpectRoundTrips("DazazEngine.Keyframe", {
                                                 {"time", 2},
                                                 {"value", 3},
                                                 {"inTangent", 4},
                                                 {"outTangent", 5},
                                             });
}

TEST_F(MemberCallTables, AttributeHelperEngineRoundTrips)
{
    ExpectRoundTrips("DazazEngine.ScriptFlagAttribute", {
                                                            {"flag", 1},
                                                        });
}

TEST_F(MemberCallTables, DebugRoundTrips)
{
    ExpectRoundTrips("DazazEngine.EngineLogger", {
                                                     {"logEnabled", 1},
                                                     {"filterLogType", 3},
                                                 });
}

TEST_F(MemberCallTables, LayerMaskRoundTrips)
{
    ExpectRoundTrips("DazazEngine.LayerMask", {
                                                  {"value", 2},
                                              });
}

TEST_F(MemberCallTables, WebRequestRoundTrips)
{
    ExpectRoundTrips("DazazEngine.Networking.DazazWebRequest", {
                                                                   {"ownsDownloadHandler", 1},
                                                                   {"ownsUploadHandler", 1},
                                                               });
}

TEST_F(MemberCallTables, AnimationEventRoundTrips)
{
    ExpectRoundTrips("DazazEngine.AnimationEvent",
                     {
                         {"data", 2},
                         {"stringParameter", 3},
                         {"floatParameter", 4},
                         {"intParameter", 5},
                         {"objectReferenceParameter", 6},
                         {"functionName", 7},
                         {"time", 8},
                         {"messageOptions", 9},
                     },
                     RoundTripOrder::kEachInTurn);
}

TEST_F(MemberCallTables, InputRoundTrips)
{
    ExpectRoundTrips("DazazEngine.Touch", {
                                              {"fingerId", 2},
                                              {"position", 3},
                                              {"rawPosition", 4},
                                              {"deltaPosition", 5},
                                              {"deltaTime", 6},
                                              {"tapCount", 7},
                                              {"phase", 8},
                                              {"type", 9},
                                              {"pressure", 10},
                                              {"maximumPossiblePressure", 11},
                                              {"radius", 12},
                                              {"radiusVariance", 13},
                                              {"altitudeAngle", 14},
                                              {"azimuthAngle", 15},
                                          });
}

TEST_F(MemberCallTables, ScreenRoundTrips)
{
    ExpectRoundTrips("DazazEngine.ScreenResolution", {
                                                         {"width", 2},
                                                         {"height", 3},
                                                         {"refreshRate", 4},
                                                     });
}

TEST_F(MemberCallTables, BoneWeightRoundTrips)
{
    ExpectRoundTrips("DazazEngine.BoneWeight", {
                                                   {"weight0", 2},
                                                   {"weight1", 3},
                                                   {"weight2", 4},
                                                   {"weight3", 5},
                                                   {"boneIndex0", 6},
                                                   {"boneIndex1", 7},
                                                   {"boneIndex2", 8},
                                                   {"boneIndex3", 9},
                                               });
}

TEST_F(MemberCallTables, SocialPlatformsRoundTrips)
{
    ExpectRoundTrips("DazazEngine.SocialPlatforms.Impl.SocialAchievement", {
                                                                               {"id", 2},
                                                                               {"percentCompleted", 3},
                                                                           });
    ExpectRoundTrips("DazazEngine.SocialPlatforms.Impl.SocialAchievementDescription", {
                                                                                          {"id", 2},
                                                                                      });
    ExpectRoundTrips("DazazEngine.SocialPlatforms.Impl.SocialScore", {
                                                                         {"leaderboardID", 2},
                                                                     });
    ExpectRoundTrips("DazazEngine.SocialPlatforms.Impl.SocialLeaderboard", {
                                                                               {"id", 2},
                                                                               {"userScope", 3},
                                                                               {"timeScope", 4},
                                                                           });
}

TEST_F(MemberCallTables, FontRoundTrips)
{
    ExpectRoundTrips("DazazEngine.CharacterInfo",
                     {
                         {"advance", 2},
                         {"vertWidth", 3},
                         {"vertHeight", 4},
                         {"vertLeft", 5},
                         {"minY", 6},
                         {"maxY", 7},
                         {"minX", 8},
                         {"maxX", 9},
                         {"storedUvBottomLeft", 10},
                         {"storedUvBottomRight", 11},
                         {"storedUvTopRight", 12},
                         {"storedUvTopLeft", 13},
                         {"uvBottomLeft", 14},
                         {"uvBottomRight", 15},
                         {"uvTopRight", 16},
                         {"uvTopLeft", 17},
                     },
                     RoundTripOrder::kEachInTurn);
}

TEST_F(MemberCallTables, MeshRoundTrips)
{
    ExpectRoundTrips("DazazEngine.CombineInstance", {
                                                        {"subMeshIndex", 2},
                                                        {"lightmapScaleOffset", 3},
                                                        {"realtimeLightmapScaleOffset", 4},
                                                    });
}

TEST_F(MemberCallTables, LightmapSettingsRoundTrips)
{
    ExpectRoundTrips("DazazEngine.LightmapData", {
                                                     {"lightmapColor", 2},
                                                     {"lightmapDir", 3},
                                                     {"shadowMask", 4},
                                                 });
}

TEST_F(MemberCallTables, ParticleSystemRoundTrips)
{
    ExpectRoundTrips("DazazEngine.ParticleSystem+Particle",
                     {
                         {"position", 2},
                         {"velocity", 3},
                         {"remainingLifetime", 4},
                         {"startLifetime", 5},
                         {"startSize", 6},
                         {"startSize3D", 7},
                         {"axisOfRotation", 8},
                         {"rotation", 9},
                         {"rotation3D", 10},
                         {"angularVelocity", 11},
                         {"angularVelocity3D", 12},
                         {"startColor", 13},
                         {"randomSeed", 14},
                     },
                     RoundTripOrder::kEachInTurn);
    ExpectRoundTrips("DazazEngine.ParticleSystem+EmitParams",
                     {
                         {"position", 2},
                         {"applyShapeToPosition", 1},
                         {"velocity", 4},
                         {"startLifetime", 5},
                         {"startSize", 6},
                         {"startSize3D", 7},
                         {"axisOfRotation", 8},
                         {"rotation", 9},
                         {"rotation3D", 10},
                         {"angularVelocity", 11},
                         {"angularVelocity3D", 12},
                         {"startColor", 13},
                         {"randomSeed", 14},
                     },
                     RoundTripOrder::kEachInTurn);
    ExpectRoundTrips("DazazEngine.ParticleSystem+Burst", {
                                                             {"time", 2},
                                                             {"minCount", 3},
                                                             {"maxCount", 4},
                                                             {"cycleCount", 5},
                                                             {"repeatInterval", 6},
                                                         });
    ExpectRoundTrips("DazazEngine.ParticleSystem+MinMaxCurve",
                     {
                         {"mode", 2},
                         {"curveMultiplier", 3},
                         {"curveMax", 4},
                         {"curveMin", 5},
                         {"constantMax", 6},
                         {"constantMin", 7},
                         {"constant", 8},
                         {"curve", 9},
                     },
                     RoundTripOrder::kEachInTurn);
    ExpectRoundTrips("DazazEngine.ParticleSystem+MinMaxGradient",
                     {
                         {"mode", 2},
                         {"gradientMax", 3},
                         {"gradientMin", 4},
                         {"colorMax", 5},
                         {"colorMin", 6},
                         {"color", 7},
                         {"gradient", 8},
                     },
                     RoundTripOrder::kEachInTurn);
}

TEST_F(MemberCallTables, GeometryUtilityRoundTrips)
{
    ExpectRoundTrips("DazazEngine.Plane", {
                                              {"normal", 2},
                                              {"distance", 3},
                                          });
}

TEST_F(MemberCallTables, CullingGroupRoundTrips)
{
    ExpectRoundTrips("DazazEngine.CullingGroup", {
                                                     {"onStateChanged", 2},
                                                 });
}

TEST_F(MemberCallTables, GUIRoundTrips)
{
    ExpectRoundTrips("DazazEngine.GUISettings", {
                                                    {"doubleClickSelectsWord", 1},
                                                    {"tripleClickSelectsLine", 1},
                                                    {"cursorColor", 4},
                                                    {"cursorFlashSpeed", 5},
                                                    {"selectionColor", 6},
                                                });
    ExpectRoundTrips("DazazEngine.GUI", {
                                            {"scrollTroughSide", 2},
                                        });
}

TEST_F(MemberCallTables, GUILayoutScopesRoundTrips)
{
    ExpectRoundTrips("DazazEngine.GUI+ScrollViewScope", {
                                                            {"handleScrollWheel", 1},
                                                        });
    ExpectRoundTrips("DazazEngine.GUILayout+ScrollViewScope", {
                                                                  {"handleScrollWheel", 1},
                                                              });
}

TEST_F(MemberCallTables, GUIContentRoundTrips)
{
    ExpectRoundTrips("DazazEngine.GUIContent", {
                                                   {"text", 2},
                                                   {"image", 3},
                                                   {"tooltip", 4},
                                               });
}

TEST_F(MemberCallTables, PhysicsRoundTrips)
{
    ExpectRoundTrips("DazazEngine.ControllerColliderHit", {
                                                              {"push", 1},
                                                          });
}

TEST_F(MemberCallTables, Physics2DRoundTrips)
{
    ExpectRoundTrips("DazazEngine.ColliderDistance2D", {
                                                           {"pointA", 2},
                                                           {"pointB", 3},
                                                           {"distance", 4},
                                                           {"isValid", 1},
                                                       });
}

TEST_F(MemberCallTables, PhysicsComponentsRoundTrips)
{
    ExpectRoundTrips("DazazEngine.JointMotor2D", {
                                                     {"motorSpeed", 2},
                                                     {"maxMotorTorque", 3},
                                                 });
    ExpectRoundTrips("DazazEngine.JointAngleLimits2D", {
                                                           {"min", 2},
                                                           {"max", 3},
                                                       });
    ExpectRoundTrips("DazazEngine.WheelFrictionCurve", {
                                                           {"extremumSlip", 2},
                                                           {"extremumValue", 3},
                                                           {"asymptoteSlip", 4},
                                                           {"asymptoteValue", 5},
                                                           {"stiffness", 6},
                                                       });
    ExpectRoundTrips("DazazEngine.WheelHit", {
                                                 {"collider", 2},
                                                 {"point", 3},
                                                 {"normal", 4},
                                                 {"forwardDir", 5},
                                                 {"sidewaysDir", 6},
                                                 {"force", 7},
                                                 {"forwardSlip", 8},
                                                 {"sidewaysSlip", 9},
                                             });
    ExpectRoundTrips("DazazEngine.ClothSphereColliderPair", {
                                                                {"first", 2},
                                                                {"second", 3},
                                                            });
    ExpectRoundTrips("DazazEngine.JointTranslationLimits2D", {
                                                                 {"min", 2},
                                                                 {"max", 3},
                                                             });
    ExpectRoundTrips("DazazEngine.JointSuspension2D", {
                                                          {"dampingRatio", 2},
                                                          {"frequency", 3},
                                                          {"angle", 4},
                                                      });
}

TEST_F(MemberCallTables, PhysicsJointsRoundTrips)
{
    ExpectRoundTrips("DazazEngine.JointMotor", {
                                                   {"targetVelocity", 2},
                                                   {"force", 3},
                                                   {"freeSpin", 1},
                                               });
    ExpectRoundTrips("DazazEngine.JointLimits", {
                                                    {"min", 2},
                                                    {"max", 3},
                                                    {"bounciness", 4},
                                                    {"bounceMinVelocity", 5},
                                                    {"contactDistance", 6},
                                                });
    ExpectRoundTrips("DazazEngine.SoftJointLimit", {
                                                       {"limit", 2},
                                                       {"bounciness", 3},
                                                       {"contactDistance", 4},
                                                   });
    ExpectRoundTrips("DazazEngine.SoftJointLimitSpring", {
                                                             {"spring", 2},
                                                             {"damper", 3},
                                                         });
    ExpectRoundTrips("DazazEngine.JointDrive", {
                                                   {"positionSpring", 2},
                                                   {"positionDamper", 3},
                                                   {"maximumForce", 4},
                                               });
}

TEST_F(MemberCallTables, AnimationRecordsRoundTrips)
{
    ExpectRoundTrips("DazazEngine.MatchTargetWeightMask", {
                                                              {"positionXYZWeight", 2},
                                                              {"rotationWeight", 3},
                                                          });
    ExpectRoundTrips("DazazEngine.HumanBoneLimit", {
                                                       {"useDefaultValues", 1},
                                                       {"min", 3},
                                                       {"max", 4},
                                                       {"center", 5},
                                                       {"axisLength", 6},
                                                   });
    ExpectRoundTrips("DazazEngine.HumanBone", {
                                                  {"boneName", 2},
                                                  {"humanName", 3},
                                              });
    ExpectRoundTrips("DazazEngine.HumanDescription", {
                                                         {"armTwist", 2},
                                                         {"foreArmTwist", 3},
                                                         {"upperLegTwist", 4},
                                                         {"legTwist", 5},
                                                         {"armStretch", 6},
                                                         {"legStretch", 7},
                                                         {"feetSpacing", 8},
                                                         {"hasTranslationDoF", 1},
                                                     });
}

TEST_F(MemberCallTables, ScriptDrawingAndContacts)
{
    ExpectReaches("DazazEngine.Collision2D", {
                                                 {"get_otherCollider()", "Physics2D::GetColliderFromInstanceID"},
                                                 {"get_otherRigidbody()", "Physics2D::GetRigidbodyFromInstanceID"},
                                             });
    ExpectReaches("DazazEngine.ContactPoint2D", {
                                                    {"get_otherRigidbody()", "Physics2D::GetRigidbodyFromInstanceID"},
                                                });
    ExpectReaches("DazazEngine.GUI+ScrollViewScope", {
                                                         {"CloseScope()", "GUIUtility::Internal_GetGUIDepth"},
                                                     });
    ExpectReaches("DazazEngine.GUISkin", {
                                             {"set_font(Font)", "GUIStyle::SetDefaultFont"},
                                         });
    ExpectReaches("DazazEngine.PropertyName",
                  {
                      {"op_Implicit(String)", "PropertyNameUtils::PropertyNameFromString_Injected"},
                  });
    ExpectReaches("DazazEngine.RenderBuffer", {
                                                  {"get_storeAction()", "RenderBufferHelper::GetStoreAction"},
                                              });
}

// The by-id array setters and list readers check their values before any
// internal call: a null array or list raises ArgumentNullException.
TEST_F(MemberCallTables, ShaderArraysRefuseNullValues)
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> classes = {
        {"DazazEngine.Material",
         {"SetFloatArray(Int32,Single[])", "GetFloatArray(Int32,List<Single>)", "SetVectorArray(Int32,Vector4[])",
          "GetVectorArray(Int32,List<Vector4>)", "SetColorArray(Int32,Color[])", "GetColorArray(Int32,List<Color>)",
          "SetMatrixArray(Int32,Matrix4x4[])", "GetMatrixArray(Int32,List<Matrix4x4>)"}},
        {"DazazEngine.MaterialPropertyBlock",
         {"SetFloatArray(Int32,Single[])", "GetFloatArray(Int32,List<Single>)", "SetVectorArray(Int32,Vector4[])",
          "GetVectorArray(Int32,List<Vector4>)", "SetMatrixArray(Int32,Matrix4x4[])",
          "GetMatrixArray(Int32,List<Matrix4x4>)"}},
        {"DazazEngine.Shader",
         {"SetGlobalFloatArray(Int32,Single[])", "GetGlobalFloatArray(Int32,List<Single>)",
          "SetGlobalVectorArray(Int32,Vector4[])", "GetGlobalVectorArray(Int32,List<Vector4>)",
          "SetGlobalMatrixArray(Int32,Matrix4x4[])", "GetGlobalMatrixArray(Int32,List<Matrix4x4>)"}},
    };
    for (const auto& [className, members] : classes)
    {
        RuntimeClass* klass = managed_member_table::ClassNamed(className);
        ASSERT_NE(nullptr, klass);
        Ro2DedObject* receiver = managed_member_table::DefaultReceiver(klass);
        for (const char* member : members)
        {
            SCOPED_TRACE(std::string(className) + "." + member);
            const ro2ded::MethodInfo* method = managed_member_table::FindMember(klass, member);
            if (method == nullptr)
                continue;
            std::string raised;
            managed_member_table::Call(method, receiver, &raised);
            EXPECT_EQ(0u, raised.rfind("System.ArgumentNullException:", 0)) << raised;
        }
    }
}

// Each constructor of the GUI scopes opens its block as the matching GUI
// call does: it first asks for the GUI depth (or the style it draws with).
TEST_F(MemberCallTables, GUIScopeConstructorsOpenTheirBlocks)
{
    managed_member_table::HiddenInternalCall depth("GUIUtility::Internal_GetGUIDepth");
    managed_member_table::HiddenInternalCall style("GUIStyle::Init");
    for (const char* className : {"DazazEngine.GUI+ScrollViewScope", "DazazEngine.GUI+GroupScope"})
    {
        RuntimeClass* klass = managed_member_table::ClassNamed(className);
        ASSERT_NE(nullptr, klass);
        int constructors = 0;
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            if (strcmp(method->name, ".ctor") != 0)
                continue;
            SCOPED_TRACE(std::string(className) + "." + managed_member_table::Signature(method));
            ++constructors;
            std::string raised;
            managed_member_table::Call(method, managed_member_table::DefaultReceiver(klass), &raised);
            EXPECT_TRUE(raised.find("MissingMethodException: DazazEngine.GUIUtility::Internal_GetGUIDepth") !=
                            std::string::npos ||
                        raised.find("MissingMethodException: DazazEngine.GUIStyle::Init") != std::string::npos)
                << raised;
        }
        EXPECT_LE(4, constructors);
    }
}

// The argument checks scripts meet first: each member, called through its
// class record with a null name, list or transform, raises before it reaches
// the engine.
TEST_F(MemberCallTables, NullArgumentsAreRefusedBeforeTheEngine)
{
    struct Row
    {
        const char* className;
        const char* member;
        const char* raises;
    };
    const Row rows[] = {
        {"DazazEngine.AssetBundle", "LoadAsset(String)",
         "System.NullReferenceException: The input asset name cannot be null."},
        {"DazazEngine.AssetBundle", "LoadAssetAsync(String)",
         "System.NullReferenceException: The input asset name cannot be null."},
        {"DazazEngine.AssetBundle", "LoadAssetWithSubAssetsAsync(String)",
         "System.NullReferenceException: The input asset name cannot be null."},
        {"DazazEngine.AvatarMask", "AddTransformPath(Transform)", "System.ArgumentNullException:"},
        {"DazazEngine.AvatarMask", "RemoveTransformPath(Transform)", "System.ArgumentNullException:"},
        {"DazazEngine.BillboardAsset", "GetImageTexCoords(List<Vector4>)", "System.ArgumentNullException:"},
        {"DazazEngine.BillboardAsset", "SetImageTexCoords(List<Vector4>)", "System.ArgumentNullException:"},
        {"DazazEngine.BillboardAsset", "GetVertices(List<Vector2>)", "System.ArgumentNullException:"},
        {"DazazEngine.BillboardAsset", "SetIndices(List<UInt16>)", "System.ArgumentNullException:"},
        {"DazazEngine.Mesh", "GetUVs(Int32,List<Vector2>)", "System.ArgumentNullException:"},
        {"DazazEngine.Mesh", "GetUVs(Int32,List<Vector3>)", "System.ArgumentNullException:"},
        {"DazazEngine.Mesh", "GetUVs(Int32,List<Vector4>)", "System.ArgumentNullException:"},
        {"DazazEngine.Mesh", "GetTriangles(List<Int32>,Int32)", "System.ArgumentNullException:"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.className) + "." + row.member);
        RuntimeClass* klass = managed_member_table::ClassNamed(row.className);
        ASSERT_NE(nullptr, klass);
        const ro2ded::MethodInfo* method = managed_member_table::FindMember(klass, row.member);
        if (method == nullptr)
            continue;
        std::string raised;
        managed_member_table::Call(method, managed_member_table::DefaultReceiver(klass), &raised);
        EXPECT_EQ(0u, raised.rfind(row.raises, 0)) << raised;
    }
}

// A container that ends on an exception ends quietly only for the GUI's own
// exit, also when a reflective call wrapped it; the event hook handles nothing.
TEST_F(MemberCallTables, GUIContainersEndOnlyOnTheGUIExit)
{
    using managed_member_table::Case;
    auto* exit = ro2ded::New<DazazEngine::ExitGUIException>();
    auto* other = ro2ded::New<System::Exception>();
    auto* wrapped = ro2ded::New<System::Reflection::TargetInvocationException>(exit);
    const auto e = [](System::Object* o) { return reinterpret_cast<Ro2DedObject*>(o); };
    managed_member_table::ExpectResults(
        "DazazEngine.GUIUtility",
        {
            {"EndContainerGUIFromException", nullptr, {e(exit)}, ro2ded::Box(true)},
            {"EndContainerGUIFromException", nullptr, {e(wrapped)}, ro2ded::Box(true)},
            {"EndContainerGUIFromException", nullptr, {e(other)}, ro2ded::Box(false)},
            {"EndContainerGUIFromException", nullptr, {nullptr}, ro2ded::Box(false)},
            {"ProcessEvent", nullptr, {ro2ded::Box(int32_t(0)), ro2ded::Box(System::IntPtr{})}, ro2ded::Box(false)},
        });
}

// A 2D contact filter, as a script asks it about an object: by layer mask,
// by depth range (given in either order, inside or outside), and clearing
// its normal-angle filter.
TEST_F(MemberCallTables, AContactFilterJudgesObjectsByItsOwnSettings)
{
    using DazazEngine::ContactFilter2D;
    const auto object = [this](const char* name, int layer, float z)
    {
        Transform* transform = Make(name, nullptr, Vector3f(0, 0, z));
        transform->GetGameObject().SetLayer(layer);
        return reinterpret_cast<Ro2DedObject*>(GetScriptingWrapper(&transform->GetGameObject()));
    };
    Ro2DedObject* onThree = object("three", 3, 2.0f);
    Ro2DedObject* onFour = object("four", 4, 7.0f);
    ContactFilter2D byLayer{};
    byLayer.filterByLayer = true;
    byLayer.layerMask.m_Mask = 1 << 3;
    ContactFilter2D byDepth{};
    byDepth.filterByDepth = true;
    byDepth.minDepth = 5.0f;
    byDepth.maxDepth = 1.0f;
    ContactFilter2D outside = byDepth;
    outside.outsideDepth = true;
    ContactFilter2D angled{};
    angled.filterByNormalAngle = true;
    Ro2DedObject* clearing = ro2ded::Box(angled);
    ContactFilter2D cleared = angled;
    cleared.filterByNormalAngle = false;
    managed_member_table::ExpectResults(
        "DazazEngine.ContactFilter2D",
        {
            {"IsFilteringLayerMask", ro2ded::Box(byLayer), {onThree}, ro2ded::Box(false)},
            {"IsFilteringLayerMask", ro2ded::Box(byLayer), {onFour}, ro2ded::Box(true)},
            {"IsFilteringLayerMask", ro2ded::Box(ContactFilter2D{}), {onFour}, ro2ded::Box(false)},
            {"IsFilteringDepth", ro2ded::Box(byDepth), {onThree}, ro2ded::Box(false)},
            {"IsFilteringDepth", ro2ded::Box(byDepth), {onFour}, ro2ded::Box(true)},
            {"IsFilteringDepth", ro2ded::Box(outside), {onThree}, ro2ded::Box(true)},
            {"IsFilteringDepth", ro2ded::Box(ContactFilter2D{}), {onFour}, ro2ded::Box(false)},
            {"ClearNormalAngle", clearing, {}, nullptr, clearing, ro2ded::Box(cleared)},
        });
}

} // namespace member_call_table_tests
