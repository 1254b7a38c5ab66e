// Getters over a stored field, one table per class: the field written
// directly, its getter called through the class record reads it.

#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/ManagedMemberTable.h"

namespace field_getter_table_tests
{
using managed_member_table::ExpectGettersReadFields;

class FieldGetterTables : public EngineWorldTest
{
protected:
    std::vector<const char*> AssemblyNames() const override { return {"DazazEngine.dll", "DazazEngine.UI.dll"}; }
};

TEST_F(FieldGetterTables, EveryGetterReadsItsField)
{
    ro2ded::OpenAssembly("DazazEngine.UI.dll");
    ExpectGettersReadFields("DazazEngine.SceneManagement.Scene", {
                                                                     {"handle", "m_Handle"},
                                                                 });
    ExpectGettersReadFields("DazazEngine.RaycastHit", {
                                                          {"collider", "m_Collider"},
                                                      });
    ExpectGettersReadFields("DazazEngine.RaycastHit2D", {
                                                            {"collider", "m_Collider"},
                                                        });
    ExpectGettersReadFields("DazazEngine.DefaultExecutionOrder", {
                                                                     {"order", "m_Order"},
                                                                 });
    ExpectGettersReadFields("DazazEngine.WebCamDevice", {
                                                            {"name", "m_Name"},
                                                        });
    ExpectGettersReadFields("DazazEngine.SortingLayer", {
                                                            {"id", "m_Id"},
                                                        });
    ExpectGettersReadFields("DazazEngine.LocationInfo", {
                                                            {"latitude", "m_Latitude"},
                                                            {"longitude", "m_Longitude"},
                                                            {"altitude", "m_Altitude"},
                                                            {"horizontalAccuracy", "m_HorizontalAccuracy"},
                                                            {"verticalAccuracy", "m_VerticalAccuracy"},
                                                            {"timestamp", "m_Timestamp"},
                                                        });
    ExpectGettersReadFields("DazazEngine.SocialPlatforms.Impl.SocialUserProfile", {
                                                                                      {"userName", "m_UserName"},
                                                                                      {"id", "m_ID"},
                                                                                      {"isFriend", "m_IsFriend"},
                                                                                      {"state", "m_State"},
                                                                                      {"image", "m_Image"},
                                                                                  });
    ExpectGettersReadFields("DazazEngine.SocialPlatforms.Impl.SocialLocalUser",
                            {
                                {"authenticated", "m_Authenticated"},
                                {"underage", "m_Underage"},
                            });
    ExpectGettersReadFields("DazazEngine.SocialPlatforms.Impl.SocialAchievement", {
                                                                                      {"completed", "m_Completed"},
                                                                                      {"hidden", "m_Hidden"},
                                                                                  });
    ExpectGettersReadFields("DazazEngine.SocialPlatforms.Impl.SocialAchievementDescription",
                            {
                                {"title", "m_Title"},
                                {"achievedDescription", "m_AchievedDescription"},
                                {"unachievedDescription", "m_UnachievedDescription"},
                                {"hidden", "m_Hidden"},
                                {"points", "m_Points"},
                                {"image", "m_Image"},
                            });
    ExpectGettersReadFields("DazazEngine.TreePrototype", {
                                                             {"prefab", "m_Prefab"},
                                                         });
    ExpectGettersReadFields("DazazEngine.ParameterDefaultAttribute", {
                                                                         {"DefaultValue", "defaultValue"},
                                                                     });
    ExpectGettersReadFields("DazazEngine.Serialization.FormerlySerializedAsAttribute", {
                                                                                           {"oldName", "m_oldName"},
                                                                                       });
    ExpectGettersReadFields("DazazEngine.AnimatorStateInfo", {
                                                                 {"normalizedTime", "m_NormalizedTime"},
                                                                 {"fullPathHash", "m_FullPathHash"},
                                                                 {"nameHash", "m_NameHash"},
                                                                 {"speedMultiplier", "m_SpeedMultiplier"},
                                                                 {"tagHash", "m_TagHash"},
                                                             });
    ExpectGettersReadFields("DazazEngine.AnimatorTransitionInfo", {
                                                                      {"fullPathHash", "m_FullPathHash"},
                                                                      {"nameHash", "m_NameHash"},
                                                                      {"userNameHash", "m_UserNameHash"},
                                                                      {"normalizedTime", "m_NormalizedTime"},
                                                                      {"anyState", "m_AnyState"},
                                                                  });
    ExpectGettersReadFields("DazazEngine.ParticleCollisionEvent", {
                                                                      {"intersection", "m_Intersection"},
                                                                      {"normal", "m_Normal"},
                                                                      {"velocity", "m_Velocity"},
                                                                  });
    ExpectGettersReadFields("DazazEngine.CullingStateEvent", {
                                                                 {"index", "m_Index"},
                                                             });
    ExpectGettersReadFields("DazazEngine.GUISkin", {
                                                       {"settings", "m_Settings"},
                                                   });
    ExpectGettersReadFields("DazazEngine.GUI+ScrollViewScope", {
                                                                   {"scrollPosition", "scrollPosition"},
                                                               });
    ExpectGettersReadFields("DazazEngine.GUILayout+ScrollViewScope", {
                                                                         {"scrollPosition", "scrollPosition"},
                                                                     });
    ExpectGettersReadFields("DazazEngine.GUILayoutGroup", {
                                                              {"margin", "m_Margin"},
                                                          });
    ExpectGettersReadFields("DazazEngine.ContactPoint", {
                                                            {"point", "m_Point"},
                                                            {"normal", "m_Normal"},
                                                            {"separation", "m_Separation"},
                                                        });
    ExpectGettersReadFields("DazazEngine.Collision", {
                                                         {"impulse", "m_Impulse"},
                                                         {"relativeVelocity", "m_RelativeVelocity"},
                                                         {"rigidbody", "m_Rigidbody"},
                                                         {"collider", "m_Collider"},
                                                     });
    ExpectGettersReadFields("DazazEngine.ControllerColliderHit", {
                                                                     {"controller", "m_Controller"},
                                                                     {"collider", "m_Collider"},
                                                                     {"point", "m_Point"},
                                                                     {"normal", "m_Normal"},
                                                                     {"moveDirection", "m_MoveDirection"},
                                                                     {"moveLength", "m_MoveLength"},
                                                                 });
    ExpectGettersReadFields("DazazEngine.ContactPoint2D", {
                                                              {"point", "m_Point"},
                                                              {"normal", "m_Normal"},
                                                              {"separation", "m_Separation"},
                                                              {"normalImpulse", "m_NormalImpulse"},
                                                              {"tangentImpulse", "m_TangentImpulse"},
                                                              {"relativeVelocity", "m_RelativeVelocity"},
                                                          });
    ExpectGettersReadFields("DazazEngine.Collision2D", {
                                                           {"relativeVelocity", "m_RelativeVelocity"},
                                                       });
    ExpectGettersReadFields("DazazEngine.ColliderDistance2D", {
                                                                  {"normal", "m_Normal"},
                                                              });
    ExpectGettersReadFields("DazazEngine.UI.ColorBlock", {
                                                             {"normalColor", "m_NormalColor"},
                                                             {"highlightedColor", "m_HighlightedColor"},
                                                             {"pressedColor", "m_PressedColor"},
                                                             {"disabledColor", "m_DisabledColor"},
                                                         });
    ExpectGettersReadFields("DazazEngine.UI.AnimationTriggers", {
                                                                    {"normalTrigger", "m_NormalTrigger"},
                                                                    {"highlightedTrigger", "m_HighlightedTrigger"},
                                                                    {"pressedTrigger", "m_PressedTrigger"},
                                                                    {"disabledTrigger", "m_DisabledTrigger"},
                                                                });
}
} // namespace field_getter_table_tests
