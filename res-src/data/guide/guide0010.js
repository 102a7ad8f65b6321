[
  ["waitResume"],
  ["showMask", 0.75],
  ["showText", "欢迎来到宠物之家！", 360, 125, "welcome"],
  ["showText", "左右滑动，看看五种颜色的宠物", 360, 175, "swipe"],
  ["waitTap"],
  ["hideText", "welcome"],
  ["hideText", "swipe"],
  ["showText", "用材料给宠物升级，提升攻击力", 360, 125, "grow"],
  ["showText", "用关卡里得到的星星喂养宠物", 360, 175, "feed"],
  ["waitTap"],
  ["hideText", "grow"],
  ["hideText", "feed"],
  ["hideMask"]
]
